/*
 * Plays the user's part in window tests by clicking the real buttons and moving the real seek
 * line. A picker asks for its answer while the click is still being handled, so each helper queues
 * the answer before it clicks. Copies outlast the click that starts them, so their end is awaited
 * separately. The two box helpers at the end build the texts that messages are compared with.
 */
#include "WindowDriving.h"

#include "ScriptedPrompts.h"
#include "commands/CopyJobs.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "mp3/Mp3Analyses.h"
#include "player/Player.h"
#include "window/frmMain.h"

#include <QListWidget>
#include <QTest>
#include <memory>

namespace drive {

void addAndPlay(frmMain& window, ScriptedPrompts& prompts, const QString& file)
{
    const CutPanel& cut = window.cutPanel();
    prompts.answerOpen({file});
    cut.OpenFiles->click();
    // The add command makes the first entry current; the new one is the last.
    cut.lstPlayList->setCurrentRow(cut.lstPlayList->count() - 1);
    cut.Play->click();
}

void openPausedWithLevels(frmMain& window, ScriptedPrompts& prompts, const QString& file)
{
    const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(file);
    window.show();
    window.activateWindow();
    // A failed QVERIFY leaves this helper but not the test that called it, which goes on to its
    // next line.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    prompts.answerOpen({file});
    window.cutPanel().OpenFiles->click();
    window.cutPanel().Play->click();
    QTRY_VERIFY_WITH_TIMEOUT(analysis->indexed() && analysis->levels()->complete(), 20000);
    // A second wait, because a complete analysis does not yet mean that the window has passed the
    // levels on.
    QTRY_VERIFY(window.playerController().fileLevels().levels);
    window.cutPanel().Pause->click();
}

void markCut(frmMain& window, float from, float to)
{
    const CutPanel& cut = window.cutPanel();
    // The seek line counts in milliseconds: from 1.5 scrolls to 1500.
    cut.Pos->ScrollTo(from * 1000);
    cut.optClipMark[0]->click();
    cut.Pos->ScrollTo(to * 1000);
    cut.optClipMark[1]->click();
}

void cutTo(frmMain& window, ScriptedPrompts& prompts, const QString& target)
{
    prompts.answerSave(target);
    window.cutPanel().fltCutAndSave->click();
    awaitCopy(window);
}

void awaitCopy(frmMain& window)
{
    QTRY_VERIFY_WITH_TIMEOUT(!window.surgery().copyRunning(), 120000);
}

void atFirstProgress(frmMain& window, const std::function<void()>& action)
{
    // Flag and connection are on the heap because the slot outlives this call. The flag is set
    // before the action runs, so a progress call that arrives while the action spins an event
    // loop, or was queued before the disconnect, returns at once.
    auto fired = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&window.surgery().copies(), &CopyRunner::progressed, &window,
                                   [fired, connection, action] {
                                       if (std::exchange(*fired, true))
                                           return;
                                       QObject::disconnect(*connection);
                                       action();
                                   });
}

void pickDivide(frmMain& window, ScriptedPrompts& prompts, const QString& source,
                const QString& folder)
{
    prompts.answerOpen({source});
    window.dividePanel().fltBrowse3->click();
    prompts.answerFolder(folder);
    window.dividePanel().fltBrowse1->click();
}

void pickJoin(frmMain& window, ScriptedPrompts& prompts, const QString& file1, const QString& file2)
{
    prompts.answerOpen({file1});
    window.joinPanel().fltBrowse[0]->click();
    prompts.answerOpen({file2});
    window.joinPanel().fltBrowse[1]->click();
}

void showPanel(frmMain& window, const char* switchButton)
{
    window.findChild<MorphButton*>(switchButton)->click();
}

} // namespace drive

QString errorBox(const QString& text)
{
    // Must match the "title (icon): text" form of messageSummaries() to the letter.
    return QStringLiteral("Error (error): ") + text;
}

QString finishBox(const QString& text)
{
    return QStringLiteral("Finish (information): ") + text;
}
