#include "ActionLog.h"
#include "EventLoopWatchdog.h"
#include "MonkeyActions.h"
#include "MonkeyPrompts.h"
#include "MonkeyScratch.h"
#include "WatchedMediaService.h"
#include "WindowRig.h"
#include "commands/CopyJobs.h"
#include "window/OpenURL.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

// A user who never tires and never reads: thousands of random actions on the real window and
// the real media service (silent output), with pickers answered by real files, missing files and
// folders. The run passes when the program never crashes, never trips a sanitizer, never stops
// its event loop for long, and changes no file but the outputs of the jobs it was asked to do.
//
// VARNOSK_MONKEY_SEED and VARNOSK_MONKEY_ACTIONS choose the run; a failed run prints both with
// its action log, so that it can be run again. VARNOSK_MONKEY_LOG prints the log of a passed run.
class TestMonkey : public QObject
{
    Q_OBJECT

public slots:
    // The desktop's stand-in: the source-code menu opens nothing for real.
    void receiveUrl(const QUrl& url);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomActionsBreakNothing();

private:
    MonkeyActions* m_actions = nullptr;
};

namespace {

constexpr quint32 DefaultSeed = 20261216;
constexpr int DefaultActions = 2000;
// No event-loop pass for this long is a hang.
constexpr std::chrono::seconds HangAfter{10};
// How often the folder is compared with how it began, while no copy runs.
constexpr int CheckEvery = 100;

quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("VARNOSK_MONKEY_SEED").toUInt(&ok);
    return ok ? seed : DefaultSeed;
}

int actionsFromEnvironment()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VARNOSK_MONKEY_ACTIONS", &ok);
    return ok && count > 0 ? count : DefaultActions;
}

// Both lists of the playlist hold the same number of entries, numbered from 1 in order.
QString playlistFault(const frmMain& window)
{
    const QListWidget* shown = window.cutPanel().lstPlayList;
    const QListWidget* paths = window.lstPlayListPath();
    if (shown->count() != paths->count())
        return QStringLiteral("the playlist shows %1 entries and holds %2 paths")
            .arg(shown->count())
            .arg(paths->count());
    for (int i = 0; i < shown->count(); ++i) {
        const QString number = QStringLiteral("%1. ").arg(i + 1);
        if (!shown->item(i)->text().startsWith(number))
            return QStringLiteral("playlist entry %1 reads \"%2\"")
                .arg(i)
                .arg(shown->item(i)->text());
    }
    return {};
}

// Every message is an "Error" box with the error icon or a "Finish" box with the information
// icon, owned by the window and saying something.
QString messageFault(const ScriptedPrompts& prompts, const frmMain& window)
{
    for (const ShownMessage& message : prompts.messages()) {
        const bool error = message.title == "Error" && message.icon == MessageIcon::Error;
        const bool finish = message.title == "Finish" && message.icon == MessageIcon::Information;
        if (!(error || finish) || message.owner != &window || message.text.isEmpty())
            return QStringLiteral("an unexpected message: %1 (%2): %3")
                .arg(message.title, messageIconName(message.icon), message.text);
    }
    return {};
}

QtMessageHandler testLibraryHandler = nullptr;

// The offscreen platform can neither raise a window nor grab the keyboard, and says so for every
// pop-up menu; the rest goes to the test library as before.
void dropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(u"This plugin does not support"))
        return;
    testLibraryHandler(type, context, text);
}

// Prints the action log when the test fails on a check of its own.
struct PrintLogOnFailure
{
    ActionLog& log;
    ~PrintLogOnFailure()
    {
        if (QTest::currentTestFailed())
            log.print();
    }
};

} // namespace

void TestMonkey::receiveUrl(const QUrl& url)
{
    if (m_actions)
        m_actions->urlOpened(url);
}

void TestMonkey::initTestCase()
{
    testLibraryHandler = qInstallMessageHandler(dropPlatformLimits);
    QDesktopServices::setUrlHandler(QUrl(sourceCodePageAddress()).scheme(), this, "receiveUrl");
}

void TestMonkey::cleanupTestCase()
{
    qInstallMessageHandler(testLibraryHandler);
    QDesktopServices::unsetUrlHandler(QUrl(sourceCodePageAddress()).scheme());
}

void TestMonkey::randomActionsBreakNothing()
{
    const quint32 seed = seedFromEnvironment();
    const int count = actionsFromEnvironment();
    const QString replay =
        QStringLiteral("Monkey run with seed %1 and %2 actions; run it again with "
                       "VARNOSK_MONKEY_SEED=%1 VARNOSK_MONKEY_ACTIONS=%2.")
            .arg(seed)
            .arg(count);
    qInfo("%s", qPrintable(replay));
    ActionLog log(replay);
    PrintLogOnFailure printOnFailure{log};

    MonkeyScratch scratch;
    QVERIFY(scratch.isValid());
    TestSettings settings;
    WatchedMediaService media;
    MonkeyPrompts prompts(scratch, log, seed + 1, [&media] { return media.openFile(); });
    frmMain window(prompts, media);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    MonkeyActions actions(window, scratch, log);
    m_actions = &actions;
    const auto forget = qScopeGuard([this] { m_actions = nullptr; });

    EventLoopWatchdog watchdog(HangAfter, [] {
        fprintf(stderr, "The event loop stood still for %lld s.\n",
                static_cast<long long>(HangAfter.count()));
        std::abort(); // the log's crash hook prints the log
    });
    QRandomGenerator random(seed);
    QElapsedTimer runTime;
    runTime.start();

    QStringList described;
    for (int index = 1; index <= count; ++index) {
        const MonkeyActions::Action action = actions.next(random);
        described.append(action.description);
        watchdog.setTag(index);
        log.begin(index, action.description);
        actions.giveBackActivation();
        action.perform();
        // A user's pace varies: sometimes the next action comes before the loop has idled.
        QTest::qWait(random.bounded(6));

        const QString fault = playlistFault(window);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("after action %1: %2").arg(index).arg(fault)));
        if (index % CheckEvery == 0 && !window.surgery().copyRunning()) {
            const QStringList changes = scratch.unexpectedChanges();
            QVERIFY2(changes.isEmpty(), qPrintable(QStringLiteral("after action %1: files changed "
                                                                  "that no job writes: %2")
                                                       .arg(index)
                                                       .arg(changes.join(", "))));
        }
    }

    log.begin(count + 1, QStringLiteral("close the window, while a copy may still run"));
    watchdog.setTag(count + 1);
    actions.closeLeftovers();
    window.close();
    // A close during a copy waits for the copy to end.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 60000);
    QVERIFY(!window.surgery().copyRunning());
    QCOMPARE(scratch.unexpectedChanges(), QStringList());
    const QString messages = messageFault(prompts, window);
    QVERIFY2(messages.isEmpty(), qPrintable(messages));
    for (const QString& url : actions.openedUrls())
        QCOMPARE(url, sourceCodePageAddress());

    if (qEnvironmentVariableIsSet("VARNOSK_MONKEY_LOG"))
        log.print();
    qInfo("run time: %.1f s for %d actions", runTime.elapsed() / 1000.0, count);
    const int stalled = watchdog.longestStallTag();
    qInfo("longest event-loop stall: %.0f ms, during action %d (%s)", watchdog.longestStallMs(),
          stalled, qPrintable(described.value(stalled - 1, QStringLiteral("the closing"))));
    qInfo("messages shown: %lld, source page opened: %lld times",
          static_cast<long long>(prompts.messages().size()),
          static_cast<long long>(actions.openedUrls().size()));
}

QTEST_MAIN(TestMonkey)
#include "test_monkey.moc"
