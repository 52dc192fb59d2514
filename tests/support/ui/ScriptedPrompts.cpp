/*
 * Stands in for the user in window tests: each prompt call is first recorded, then answered at
 * once from the queue of its kind. A picker also runs the action set for it between recording and
 * answering. That order matters, since the action can already see the request that is open and may
 * still queue the answer it will get. Answers of different kinds do not share an order.
 */
#include "ScriptedPrompts.h"

namespace {

template <typename T> T nextAnswer(QQueue<T>& answers)
{
    return answers.isEmpty() ? T{} : answers.dequeue();
}

} // namespace

QStringList ScriptedPrompts::messageSummaries() const
{
    QStringList summaries;
    for (const ShownMessage& message : m_messages)
        summaries.append(QStringLiteral("%1 (%2): %3")
                             .arg(message.title, messageIconName(message.icon), message.text));
    return summaries;
}

void ScriptedPrompts::showMessage(QWidget* owner, const QString& text, const QString& title,
                                  MessageIcon icon)
{
    m_messages.append({owner, text, title, icon});
}

bool ScriptedPrompts::askYesNo(QWidget* owner, const QString& text, const QString& title)
{
    m_questions.append({owner, text, title});
    return nextAnswer(m_yesNoAnswers);
}

UnsavedAnswer ScriptedPrompts::askSaveDiscardCancel(QWidget* owner, const QString& text,
                                                    const QString& title)
{
    m_questions.append({owner, text, title});
    // Cancel is named here instead of using nextAnswer, whose T{} would be the enumerator of value
    // zero, whatever that is.
    return m_unsavedAnswers.isEmpty() ? UnsavedAnswer::Cancel : m_unsavedAnswers.dequeue();
}

void ScriptedPrompts::runDuringPicker()
{
    // The action is taken out before it runs, so a picker opened from inside it does not run it
    // again.
    if (const std::function<void()> action = std::exchange(m_duringNextPicker, {}))
        action();
}

QStringList ScriptedPrompts::pickOpenFiles(const FilePickerRequest& request)
{
    m_openRequests.append(request);
    runDuringPicker();
    return nextAnswer(m_openAnswers);
}

QString ScriptedPrompts::pickSaveFile(const FilePickerRequest& request)
{
    m_saveRequests.append(request);
    runDuringPicker();
    return nextAnswer(m_saveAnswers);
}

QString ScriptedPrompts::pickFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder)
{
    m_folderRequests.append({owner, title, startFolder});
    runDuringPicker();
    return nextAnswer(m_folderAnswers);
}
