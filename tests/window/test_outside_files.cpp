/*
 * Gives a window files from outside and checks what ends up in its playlist and which message
 * appears. One temporary folder, filled once before the tests, holds an example of each outcome:
 * plain files, an unreadable one, a folder, a dangling link and a pipe. The tests only read from
 * it, so they do not depend on each other's order. The window tests each build their own rig, pass
 * paths to openFiles or through a second start, then compare the list texts and the recorded
 * prompts.
 */
#include "GeneratedFiles.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"
#include "window/DesktopProgram.h"
#include "window/OutsideFiles.h"
#include "window/SingleWindow.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Files named on the command line, or handed over by a later start, as the window takes them.
class TestOutsideFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The one message that names the files left out, a line "path: reason" each.
    static QStringList notAdded(const QStringList& lines)
    {
        // One list element means one box: several refused files must share a single message, so
        // two separate boxes would fail the comparison.
        return {errorBox("These files were not added to the playlist:\n" + lines.join(u'\n'))};
    }

    static QStringList entries(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

private slots:
    void initTestCase();
    void namesAreTakenFromTheCurrentFolder_data();
    void namesAreTakenFromTheCurrentFolder();
    void whatCannotJoinThePlaylist_data();
    void whatCannotJoinThePlaylist();
    void anUnreadableFileIsNamedWithTheReason();
    void readableFilesJoinAsTheAddCommandAddsThem();
    void outsideFilesPlayAndGetTheirLengthTag();
    void nothingReadableLeavesThePlaylistAsItWas();
    void withEverythingReadableNoMessageShows();
    void aHandedOverListJoinsAndBringsTheWindowForward();
};

void TestOutsideFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Readable for the ordinary user that the unreadable-file case acts as.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ExeOther |
                                                    QFile::ReadOther));
    for (const char* name : {"a.mp3", "b c.mp3", "notes.txt", "locked.mp3"})
        writeFile(path(name), "ID3");
    QVERIFY(QDir().mkdir(path("album")));
    // The first argument is the target. Nothing creates gone.mp3, so the link exists while its
    // target does not.
    QVERIFY(QFile::link(path("gone.mp3"), path("dangling.mp3")));
    // Nothing writes to this pipe, so code that opened it for reading in the usual blocking way
    // would hang instead of refusing it.
    QVERIFY(::mkfifo(QFile::encodeName(path("pipe.mp3")).constData(), 0644) == 0);
    // The owner may write, nobody may read. The file has to exist by now, since permissions cannot
    // be set on a missing one.
    QVERIFY(QFile::setPermissions(path("locked.mp3"), QFile::WriteOwner));
}

void TestOutsideFiles::namesAreTakenFromTheCurrentFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("plain name") << "a.mp3"
                                << "/music/a.mp3";
    QTest::newRow("name with a blank") << "b c.mp3"
                                       << "/music/b c.mp3";
    QTest::newRow("in a subfolder") << "live/c.mp3"
                                    << "/music/live/c.mp3";
    // ".." after a symbolic link is another folder than the text says: left for the system.
    QTest::newRow("parent folder") << "../d.mp3"
                                   << "/music/../d.mp3";
    QTest::newRow("absolute") << "/other/e.mp3"
                              << "/other/e.mp3";
    QTest::newRow("non-ASCII") << u"Ängel – ü.mp3"_s << u"/music/Ängel – ü.mp3"_s;
}

void TestOutsideFiles::namesAreTakenFromTheCurrentFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, path);

    QCOMPARE(absolutePaths({name}, u"/music"_s), QStringList{path});
}

void TestOutsideFiles::whatCannotJoinThePlaylist_data()
{
    QTest::addColumn<QString>("name");
    // An empty reason stands for a file that may join.
    QTest::addColumn<QString>("reason");

    QTest::newRow("an MP3 file") << "a.mp3"
                                 << "";
    QTest::newRow("any other file, as the picker's All Files offers it") << "notes.txt"
                                                                         << "";
    QTest::newRow("missing") << "missing.mp3"
                             << "no such file";
    // The link itself is there, but it is judged by its target and so reported like a missing
    // file.
    QTest::newRow("a link to nothing") << "dangling.mp3"
                                       << "no such file";
    QTest::newRow("a folder") << "album"
                              << "a folder, not a file";
    QTest::newRow("a named pipe") << "pipe.mp3"
                                  << "not a plain file";
}

void TestOutsideFiles::whatCannotJoinThePlaylist()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QCOMPARE(refusalReason(path(name)), reason);
}

void TestOutsideFiles::anUnreadableFileIsNamedWithTheReason()
{
    WindowRig rig;
    {
        // Root can read a file whatever its permission bits say, so the call is made as an
        // ordinary user; the scope ends before the checks.
        const UnprivilegedScope ordinaryUser;
        rig.window.openFiles({path("locked.mp3")});
    }

    QCOMPARE(rig.cut().lstPlayList->count(), 0);
    QCOMPARE(rig.prompts.messageSummaries(),
             notAdded({path("locked.mp3") + ": cannot be read (Permission denied)"}));
}

void TestOutsideFiles::readableFilesJoinAsTheAddCommandAddsThem()
{
    WindowRig rig;
    rig.prompts.answerOpen({path("a.mp3"), path("notes.txt")});
    rig.cut().OpenFiles->click();
    // Row 1 is made current so that the move to row 0 checked below shows up.
    rig.cut().lstPlayList->setCurrentRow(1);

    // Good and bad paths are mixed, and a.mp3 is already in the list. The good ones take numbers 3
    // and 4 without gaps, and the duplicate gets an entry of its own.
    rig.window.openFiles(
        {path("b c.mp3"), path("missing.mp3"), path("album"), path("a.mp3"), path("pipe.mp3")});

    QCOMPARE(entries(rig.cut().lstPlayList),
             (QStringList{"1. a.mp3", "2. notes.txt", "3. b c.mp3", "4. a.mp3"}));
    QCOMPARE(entries(rig.window.lstPlayListPath()),
             (QStringList{path("a.mp3"), path("notes.txt"), path("b c.mp3"), path("a.mp3")}));
    QCOMPARE(rig.cut().lstPlayList->currentRow(), 0);
    QCOMPARE(rig.prompts.messageSummaries(), notAdded({path("missing.mp3") + ": no such file",
                                                       path("album") + ": a folder, not a file",
                                                       path("pipe.mp3") + ": not a plain file"}));
    QCOMPARE(rig.prompts.messages().first().owner, &rig.window);
}

void TestOutsideFiles::outsideFilesPlayAndGetTheirLengthTag()
{
    WindowRig rig;
    // The simulated length is in milliseconds: 185,000 is 185 seconds, or 3 minutes and 5 seconds,
    // shown as 03:05.
    rig.media.addFile(path("b c.mp3"), 185'000);

    rig.window.openFiles({path("b c.mp3")});
    rig.cut().Play->click();

    // The tag follows once the file's analysis has ended.
    QTRY_COMPARE(entries(rig.cut().lstPlayList), QStringList{"1. b c.mp3 - [03:05]"});
}

void TestOutsideFiles::nothingReadableLeavesThePlaylistAsItWas()
{
    WindowRig rig;
    rig.prompts.answerOpen({path("a.mp3"), path("notes.txt")});
    rig.cut().OpenFiles->click();
    rig.cut().lstPlayList->setCurrentRow(1);

    rig.window.openFiles({path("missing.mp3")});

    QCOMPARE(entries(rig.cut().lstPlayList), (QStringList{"1. a.mp3", "2. notes.txt"}));
    // No file joined, so the current row is not moved to 0 as it is after a successful add.
    QCOMPARE(rig.cut().lstPlayList->currentRow(), 1);
    QCOMPARE(rig.prompts.messageSummaries(), notAdded({path("missing.mp3") + ": no such file"}));
}

void TestOutsideFiles::withEverythingReadableNoMessageShows()
{
    WindowRig rig;

    rig.window.openFiles({path("a.mp3"), path("b c.mp3")});
    rig.window.openFiles({});

    QCOMPARE(entries(rig.cut().lstPlayList), (QStringList{"1. a.mp3", "2. b c.mp3"}));
    QCOMPARE(rig.prompts.messageSummaries(), QStringList());
}

void TestOutsideFiles::aHandedOverListJoinsAndBringsTheWindowForward()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString socket = runtime.filePath(u"varnosk-test"_s);
    WindowRig rig;
    SingleWindow single(socket);
    // False means that no earlier instance took the list and this one now listens; the later start
    // gets true because its files were taken.
    QVERIFY(!single.handOverOrListen({}));
    takeHandOvers(single, rig.window);
    rig.window.show();
    rig.window.showMinimized();
    // Takes the focus away first, so that an active rig window at the end is the doing of the
    // hand-over.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // The later start runs on its own thread, leaving this one free to process the window's
    // events. The future is declared last, so it is destroyed first and waits for the thread
    // before the captured socket name goes away.
    std::future<bool> later = std::async(std::launch::async, [&] {
        return SingleWindow(socket).handOverOrListen({path("a.mp3"), path("missing.mp3")});
    });
    // A zero wait only asks for the state, and the macro runs the event loop between tries.
    // Calling get() straight away would block the window's thread.
    QTRY_VERIFY(later.wait_for(0s) == std::future_status::ready);

    QVERIFY(later.get());
    // The sender may be finished before the window has added the files, so this check retries too.
    QTRY_COMPARE(entries(rig.cut().lstPlayList), QStringList{"1. a.mp3"});
    QCOMPARE(rig.prompts.messageSummaries(), notAdded({path("missing.mp3") + ": no such file"}));
    QVERIFY(!rig.window.isMinimized());
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
}

QTEST_MAIN(TestOutsideFiles)
#include "test_outside_files.moc"
