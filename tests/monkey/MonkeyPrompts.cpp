/*
 * Each prompt follows one path: draw an answer from m_random, hand it to the ScriptedPrompts base
 * through its answer call, perhaps wait in think(), log it, then call the base method of the same
 * name for the result. All draws share that one generator, so adding, removing or reordering a
 * draw changes the later answers of a seed. The save picker also tells the scratch folder which
 * files may now change.
 */
#include "MonkeyPrompts.h"

#include "ActionLog.h"
#include "MonkeyScratch.h"

#include <QEventLoop>
#include <QTimer>

MonkeyPrompts::MonkeyPrompts(MonkeyScratch& scratch, ActionLog& log, quint32 seed,
                             std::function<QString()> playingFile)
    : m_scratch(scratch), m_log(log), m_random(seed), m_playingFile(std::move(playingFile))
{
}

bool MonkeyPrompts::cancels()
{
    // bounded(8) gives 0 to 7, and only 0 cancels.
    return m_random.bounded(8) == 0;
}

void MonkeyPrompts::think()
{
    // Half of the calls return at once; the others run the loop for 0 to 59 ms. With modal as its
    // context, the timer dies with the loop.
    if (m_random.bounded(2) == 0)
        return;
    QEventLoop modal;
    QTimer::singleShot(m_random.bounded(60), &modal, &QEventLoop::quit);
    modal.exec();
}

QString MonkeyPrompts::oneOf(const QStringList& choices)
{
    // The list must not be empty: the index runs from 0 to size - 1.
    return choices[m_random.bounded(int(choices.size()))];
}

bool MonkeyPrompts::askYesNo(QWidget* owner, const QString& text, const QString& title)
{
    const bool yes = m_random.bounded(2) == 1;
    answerYesNo(yes);
    think();
    m_log.note(QStringLiteral("asked \"%1\": %2").arg(text, yes ? "Yes" : "No"));
    return ScriptedPrompts::askYesNo(owner, text, title);
}

UnsavedAnswer MonkeyPrompts::askSaveDiscardCancel(QWidget* owner, const QString& text,
                                                  const QString& title)
{
    // The cast relies on the three answers having the values 0 to 2.
    const auto answer = UnsavedAnswer(m_random.bounded(3));
    answerUnsaved(answer);
    think();
    m_log.note(QStringLiteral("asked \"%1\": %2")
                   .arg(text, answer == UnsavedAnswer::Save      ? "Save"
                              : answer == UnsavedAnswer::Discard ? "Discard"
                                                                 : "Cancel"));
    return ScriptedPrompts::askSaveDiscardCancel(owner, text, title);
}

QStringList MonkeyPrompts::pickOpenFiles(const FilePickerRequest& request)
{
    QStringList files;
    if (!cancels()) {
        // One to three files, each drawn on its own, so the same file can come twice. An empty
        // list stands for a cancel.
        const int count = request.multipleSelection ? 1 + m_random.bounded(3) : 1;
        for (int i = 0; i < count; ++i)
            files.append(
                oneOf(m_random.bounded(4) == 0 ? m_scratch.otherFiles() : m_scratch.musicFiles()));
    }
    answerOpen(files);
    think();
    m_log.note(
        QStringLiteral("open picker: %1").arg(files.isEmpty() ? "cancel" : files.join(", ")));
    return ScriptedPrompts::pickOpenFiles(request);
}

QString MonkeyPrompts::pickSaveFile(const FilePickerRequest& request)
{
    QString file;
    if (!cancels()) {
        // One cut in six goes onto the file the player holds, when it holds one.
        const QString playing = m_playingFile();
        // The draw of six happens only while a file is open, so the player's state also shifts the
        // answers that follow.
        file = !playing.isEmpty() && m_random.bounded(6) == 0 ? playing
                                                              : oneOf(m_scratch.saveChoices());
        // Registered before think() and before the caller gets the name, so no job can write the
        // file while it still counts as unexpected.
        m_scratch.expectOutput(file);
        m_scratch.expectOutput(file + ".mp3"); // where the dialog completes the name
    }
    answerSave(file);
    think();
    m_log.note(QStringLiteral("save picker: %1").arg(file.isEmpty() ? "cancel" : file));
    return ScriptedPrompts::pickSaveFile(request);
}

QString MonkeyPrompts::pickFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString folder = cancels() ? QString() : oneOf(m_scratch.folderChoices());
    answerFolder(folder);
    think();
    m_log.note(QStringLiteral("folder picker: %1").arg(folder.isEmpty() ? "cancel" : folder));
    return ScriptedPrompts::pickFolder(owner, title, startFolder);
}

void MonkeyPrompts::showMessage(QWidget* owner, const QString& text, const QString& title,
                                MessageIcon icon)
{
    // Logged before the wait, so that whatever the event loop runs meanwhile appears after the
    // message.
    m_log.note(QStringLiteral("message \"%1\" (%2): %3").arg(title, messageIconName(icon), text));
    think();
    ScriptedPrompts::showMessage(owner, text, title, icon);
}
