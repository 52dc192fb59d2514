/*
 * Runs Join on small and multi-chunk files in throwaway folders and compares the resulting bytes,
 * bar values, errors and folder listings with exact expectations. A test gets its own two files
 * from freshPair, joins the second into the first and reads the outcome back from disk. Failures
 * are provoked by scripted I/O faults, a child process that ends half-way, tampering from the
 * per-chunk callback, or permission bits; in each of these failures file 1 must stay byte for byte
 * as it was. The bar, fault script and turn count inherited from CopyWatch are shared by the
 * tests, so init has to reset them before each row.
 */
#include "CopyWatch.h"
#include "GeneratedFiles.h"
#include "SurgeryErrorOf.h"
#include "surgery/CopyGuard.h"
#include "surgery/Join.h"
#include "surgery/Leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets the data tables below carry a JoinMode column. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(JoinMode)

namespace {

// 300 bytes over a length of 3 s make 100 bytes a second, so an insert at 1 s falls on byte 100
// and one at 2 s on byte 200.
const QByteArray First = patternBytes(300, 1);
const QByteArray Second = patternBytes(200, 2);

// Permission bits of a file, with the set-id and sticky bits but without the file type that
// st_mode also holds. A failed stat gives 0, which no test here expects.
mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

// QObject has to be the first base for moc to accept the class.
class TestJoin : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A fresh folder holding file 1 and file 2 with the given bytes.
    struct Pair
    {
        QString folder, file1, file2;
    };
    // Makes a new numbered folder per call, so a listing of it shows exactly what one join left
    // there and nothing of an earlier row.
    Pair freshPair(const QByteArray& first, const QByteArray& second)
    {
        // Static, so the numbering runs on across rows and across the repeated calls inside one
        // test; a reused folder would still hold the files of its last join.
        static int made = 0;
        Pair pair;
        pair.folder = m_dir.filePath(QString("join%1").arg(++made));
        QDir().mkdir(pair.folder);
        pair.file1 = pair.folder + "/one.mp3";
        pair.file2 = pair.folder + "/two.mp3";
        writeFile(pair.file1, first);
        writeFile(pair.file2, second);
        return pair;
    }

private slots:
    // Qt Test calls this before each data row, not just once per test function. Without it the
    // exact comparisons of bar values, turns and fault counts would include what earlier rows
    // recorded.
    void init() { resetWatch(); }

    void joinOf300And200Bytes_data()
    {
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<float>("seconds");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QList<float>>("progress");
        // After 10 and 20 the remaining 80 is shared by the chunks of both files: one each here,
        // so steps of 40 give 60 and 100.
        QTest::newRow("start") << JoinMode::Start << 0.0f << Second + First
                               << QList<float>{10, 20, 60, 100};
        // The bar stands at 50 once file 1 is copied, and only the chunks of file 2 move it on: a
        // single chunk takes it to 100.
        QTest::newRow("end") << JoinMode::End << 0.0f << First + Second << QList<float>{50, 100};
        // Three pieces are copied: 100 bytes of file 1, all 200 of file 2, then the last 200 of
        // file 1. The 70 left after 30 is divided in whole numbers, 70 div 3 = 23, so the bar ends
        // at 99 and not at 100.
        QTest::newRow("middle at 1 s of 3")
            << JoinMode::Middle << 1.0f << First.left(100) + Second + First.mid(100)
            << QList<float>{10, 20, 30, 53, 76, 99};
        // The insert point is byte 300, so nothing of file 1 follows it. The bar still takes three
        // steps of 23, the same as when there is a tail to copy.
        QTest::newRow("middle at the end equals end")
            << JoinMode::Middle << 3.0f << First + Second << QList<float>{10, 20, 30, 53, 76, 99};
    }
    void joinOf300And200Bytes()
    {
        QFETCH(JoinMode, mode);
        QFETCH(float, seconds);
        QFETCH(QByteArray, result);
        QFETCH(QList<float>, progress);
        const Pair pair = freshPair(First, Second);

        Join(pair.file1, pair.file2, {mode, seconds, 3}, m_bar, m_files);

        QCOMPARE(readFile(pair.file1), result);
        QCOMPARE(readFile(pair.file2), Second);
        QCOMPARE(m_bar.values, progress);
        // The listing includes hidden files, so this also shows that the join's working file is
        // gone.
        QCOMPARE(folderEntries(pair.folder), (QStringList{"one.mp3", "two.mp3"}));
        // The guard must be released when a join ends, here after a success and further down after
        // each failure.
        QVERIFY(!CopyGuard::copyRunning());
    }

    void aFileJoinedWithItself_data()
    {
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("start") << JoinMode::Start << First + First;
        QTest::newRow("end doubles it") << JoinMode::End << First + First;
        QTest::newRow("middle") << JoinMode::Middle << First.left(200) + First + First.mid(200);
    }
    // Source and target are one path. The join has to read the old bytes of file 1 for both roles,
    // so a result that had already begun to grow must never be read back as input.
    void aFileJoinedWithItself()
    {
        QFETCH(JoinMode, mode);
        QFETCH(QByteArray, result);
        const Pair pair = freshPair(First, {});
        // The times 2 of 3 matter to the middle row alone, where 300 * 2 / 3 puts the insert at
        // byte 200.
        Join(pair.file1, pair.file1, {mode, 2, 3}, m_bar, m_files);
        QCOMPARE(readFile(pair.file1), result);
    }

    void progressMovesPerChunk_data()
    {
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<qint64>("length1");
        QTest::addColumn<qint64>("length2");
        QTest::addColumn<QList<float>>("progress");
        QTest::addColumn<int>("turns");
        // 2.5 MiB are three chunks, 1.5 MiB two.
        QTest::newRow("start: steps of 80 div 5") << JoinMode::Start << 2621440LL << 1572864LL
                                                  << QList<float>{10, 20, 36, 52, 68, 84, 100} << 5;
        // File 1's three chunks leave no steps of their own on the bar, yet they count as turns: 3
        // + 2 = 5. File 2's two chunks then add 25 each.
        QTest::newRow("end: steps of 50 div 2")
            << JoinMode::End << 2621440LL << 1572864LL << QList<float>{50, 75, 100} << 5;
        // The insert point is byte 2,000,000, so head, inserted file and tail take two chunks
        // each. That makes 6 turns, and steps of 70 div 6 = 11 from 30 up to 96.
        QTest::newRow("middle at 100 s of 4,000,000 bytes, S = 200")
            << JoinMode::Middle << 4000000LL << 1500000LL
            << QList<float>{10, 20, 30, 41, 52, 63, 74, 85, 96} << 6;
    }
    void progressMovesPerChunk()
    {
        QFETCH(JoinMode, mode);
        QFETCH(qint64, length1);
        QFETCH(qint64, length2);
        QFETCH(QList<float>, progress);
        QFETCH(int, turns);
        const QByteArray first = patternBytes(length1, 3);
        const QByteArray second = patternBytes(length2, 4);
        const Pair pair = freshPair(first, second);

        Join(pair.file1, pair.file2, {mode, 100, 200}, m_bar, m_files);

        const QByteArray expected = mode == JoinMode::Start ? second + first
                                    : mode == JoinMode::End
                                        ? first + second
                                        : first.left(2000000) + second + first.mid(2000000);
        QCOMPARE(readFile(pair.file1), expected);
        QCOMPARE(m_bar.values, progress);
        // One turn is taken per chunk copied, whether or not the bar moves with it.
        QCOMPARE(m_turns, turns);
    }

    void file1SurvivesAFailureAtEveryStep_data()
    {
        // Action is kept as a plain int column and cast back to FileAction where it is used, so
        // the enum needs no metatype declaration here.
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<int>("number");
        // Each row pairs an injected errno with the error number the user-facing error must carry.
        // The number follows the errno and not the action: ENOSPC gives 61 for a write, a create
        // and a flush alike.
        const QList<std::tuple<const char*, int, int, int>> faults{
            {"read, device error", int(FileAction::Read), EIO, 57},
            {"read, in use", int(FileAction::Read), EBUSY, 75},
            {"write, disk full", int(FileAction::Write), ENOSPC, 61},
            {"write, denied", int(FileAction::Write), EACCES, 70},
            {"create, denied", int(FileAction::Create), EACCES, 70},
            {"create, disk full", int(FileAction::Create), ENOSPC, 61},
            {"flush, device error", int(FileAction::Sync), EIO, 57},
            {"flush, disk full", int(FileAction::Sync), ENOSPC, 61},
            {"replace, in use", int(FileAction::Replace), EBUSY, 75},
        };
        const QList<std::pair<const char*, JoinMode>> modes{
            {"start", JoinMode::Start}, {"end", JoinMode::End}, {"middle", JoinMode::Middle}};
        // Crosses 3 modes with 9 faults, giving 27 rows.
        for (const auto& [modeName, mode] : modes)
            for (const auto& [faultName, action, systemError, number] : faults)
                QTest::addRow("%s, %s", modeName, faultName)
                    << mode << action << systemError << number;
    }
    // Counts the transfers of one kind in a faultless join, then repeats the join once per
    // transfer with just that one failing. A join that later gains a read or a flush is covered
    // without a change here.
    void file1SurvivesAFailureAtEveryStep()
    {
        QFETCH(JoinMode, mode);
        QFETCH(int, action);
        QFETCH(int, systemError);
        QFETCH(int, number);
        const QByteArray first = patternBytes(2621440, 5);
        const QByteArray second = patternBytes(1572864, 6);
        const InsertAt at{mode, 100, 200};

        // A run without faults tells how many transfers of this kind the join makes.
        const Pair probe = freshPair(first, second);
        Join(probe.file1, probe.file2, at, m_bar, m_files);
        const int transfers = m_faults.count(FileAction(action));
        // With a count of zero the loop below would not run and the row would pass without testing
        // anything.
        QVERIFY(transfers >= 1);

        for (int nth = 1; nth <= transfers; ++nth) {
            const Pair pair = freshPair(first, second);
            // A new script for each round starts its count at zero; with a shared one, nth would
            // no longer mean the nth transfer of this join.
            ScriptedIoFaults faults;
            faults.failAt(FileAction(action), nth, systemError);
            const ChunkFiles files([] {}, &faults);

            // When nothing is thrown, errorOf gives an error numbered 0, so a fault that Join
            // swallowed fails the number check below.
            const SurgeryError error =
                errorOf([&] { Join(pair.file1, pair.file2, at, m_bar, files); });

            QCOMPARE(error.number(), number);
            QVERIFY2(error.description().endsWith(QString("\"%1\" is unchanged.").arg(pair.file1)),
                     qPrintable(error.description()));
            QCOMPARE(readFile(pair.file1), first);
            QCOMPARE(readFile(pair.file2), second);
            // The half-written hidden file must be removed on the way out of a failed join too,
            // not just after a good one.
            QCOMPARE(folderEntries(pair.folder), (QStringList{"one.mp3", "two.mp3"}));
            QVERIFY(!CopyGuard::copyRunning());
        }
    }

    // The joined bytes are written to a new file that takes file 1's place, so the mode has to be
    // carried over on purpose. 0751 is a mode that no usual umask would produce by chance.
    void permissionsAreKept()
    {
        const Pair pair = freshPair(First, Second);
        QVERIFY(::chmod(QFile::encodeName(pair.file1), 0751) == 0);
        Join(pair.file1, pair.file2, {JoinMode::End}, m_bar, m_files);
        QCOMPARE(modeOf(pair.file1), mode_t(0751));
        QCOMPARE(readFile(pair.file1), First + Second);
    }

    void throughALinkTheLinkedFileIsReplaced()
    {
        const Pair pair = freshPair(First, Second);
        // The link lives in a folder of its own, so the two listings at the end can tell on which
        // side the join worked.
        const QString linkFolder = m_dir.filePath("links");
        QDir().mkdir(linkFolder);
        const QString link = linkFolder + "/link.mp3";
        QVERIFY(QFile::link(pair.file1, link));

        Join(link, pair.file2, {JoinMode::Start}, m_bar, m_files);

        // Replacing the path as given would turn the link into a regular file and leave the real
        // recording untouched. The join must resolve the link first and replace its target.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), pair.file1);
        QCOMPARE(readFile(pair.file1), Second + First);
        QCOMPARE(folderEntries(linkFolder), QStringList{"link.mp3"});
        QCOMPARE(folderEntries(pair.folder), (QStringList{"one.mp3", "two.mp3"}));
    }

    // A hidden file is removed only when it is provably dead: left by a process of this machine
    // that has ended, or not written to for a day. A process id from elsewhere (another host,
    // container or boot sharing the folder) says nothing about whether its writer still runs.
    void onlyProvablyDeadLeftoversAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageDays");
        QTest::addColumn<bool>("removed");
        // The name holds the machine tag, the writer's process id and 16 hex digits. The %1
        // survives the concatenation and is filled with the id in each row.
        const QString here = ".Varnosk-" + machineTag() + "-%1-0123456789abcdef.part";
        const QString elsewhere = ".Varnosk-0123456789abcdef-%1-0123456789abcdef.part";
        // Without a machine tag the writer's origin is unknown, so such a name is judged by age
        // alone, like one from elsewhere.
        const QString older = ".Varnosk-%1-0123456789abcdef.part";
        // Far above the highest process id Linux hands out (4194304), so no running process can
        // have it.
        const QString ended = "2147483646";
        // The test's own id is the one process certain to be alive during the join.
        const QString running = QString::number(::getpid());
        QTest::newRow("this machine, ended") << here.arg(ended) << 0 << true;
        QTest::newRow("this machine, running") << here.arg(running) << 0 << false;
        QTest::newRow("elsewhere, an id that runs nothing here")
            << elsewhere.arg(ended) << 0 << false;
        QTest::newRow("elsewhere, two days old") << elsewhere.arg(ended) << 2 << true;
        QTest::newRow("older version, an id that runs nothing here")
            << older.arg(ended) << 0 << false;
        QTest::newRow("older version, two days old") << older.arg(ended) << 2 << true;
        // The name lacks the id and hex parts, so it must survive even though it is old enough to
        // be removed.
        QTest::newRow("not one of ours, two days old") << ".Varnosk-notes.part" << 2 << false;
    }
    // The sweep is not called directly: a normal join in the folder has to do it, and has to
    // succeed whether or not the leftover stays.
    void onlyProvablyDeadLeftoversAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(int, ageDays);
        QFETCH(bool, removed);
        const Pair pair = freshPair(First, Second);
        const QString leftover = pair.folder + '/' + name;
        writeFile(leftover, "left over");
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Set after the content is written, since a later write would move the modification time
        // back to now. An age of 0 leaves it at the present.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays),
                                 QFileDevice::FileModificationTime));
        file.close();

        Join(pair.file1, pair.file2, {JoinMode::End}, m_bar, m_files);

        QCOMPARE(fileExists(leftover), !removed);
        QCOMPARE(readFile(pair.file1), First + Second);
    }

    // Killed while it writes, a join leaves file 1 as it was. Its file has no name yet where the
    // file system can make one; a named hidden file is removed by the next copy in the folder.
    void aJoinKilledHalfWayLeavesFile1AsItWas_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("a file with no name") << false;
        QTest::newRow("a named hidden file") << true;
    }
    // The child ends itself inside the per-chunk callback, and the parent then inspects the folder
    // as a user would find it after a crash.
    void aJoinKilledHalfWayLeavesFile1AsItWas()
    {
        QFETCH(bool, named);
        const QByteArray first = patternBytes(2621440, 7);
        const Pair pair = freshPair(first, Second);
        const pid_t child = ::fork();
        if (child == 0) {
            int turns = 0;
            ScriptedIoFaults faults;
            // EOPNOTSUPP on the first create stands for a file system that cannot make a nameless
            // file. The join then falls back to a named hidden file, whereas EACCES at the same
            // point makes it fail.
            if (named)
                faults.failAt(FileAction::Create, 1, EOPNOTSUPP);
            const ChunkFiles files(
                [&] {
                    // File 1 has three chunks here, so the second turn comes before anything of
                    // file 2 is appended. _exit runs no destructors, so neither the join's own
                    // clean-up nor the removal of the shared temporary folder happens in the
                    // child.
                    if (++turns == 2)
                        ::_exit(0);
                },
                &faults);
            RecordingProgress bar;
            // Returning from this call means the second turn never came; the exit status 1 that
            // follows tells the parent so.
            Join(pair.file1, pair.file2, {JoinMode::End}, bar, files);
            ::_exit(1);
        }
        int status = -1;
        // Waiting also reaps the child. Until then its id would still exist as a zombie, and the
        // sweep further down could take the writer for a running one.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        QCOMPARE(readFile(pair.file1), first);
        const QStringList left = folderEntries(pair.folder);
        QCOMPARE(left.size(), named ? 3 : 2);
        // Hidden names sort first because of their dot. The id in the name is the child's, which
        // is what lets the sweep see that its writer has ended.
        if (named)
            QVERIFY(
                left.first().startsWith(QString(".Varnosk-%1-%2-").arg(machineTag()).arg(child)));

        QCOMPARE(removeStaleLeftovers(pair.folder), named ? 1 : 0);
        QCOMPARE(folderEntries(pair.folder), (QStringList{"one.mp3", "two.mp3"}));
    }

    // Another program removes, or replaces, the join's hidden file by name half-way. The join
    // writes only through its own descriptor: it never writes into a file of the same name made
    // afterwards, and never puts one in file 1's place.
    void aHiddenFileTakenAwayHalfWay_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("replaced"); // by a file of the other program, else removed
        QTest::addColumn<bool>("joined");
        QTest::newRow("no name yet: nothing to take away") << false << false << true;
        QTest::newRow("named, removed") << true << false << false;
        QTest::newRow("named, replaced") << true << true << false;
    }
    void aHiddenFileTakenAwayHalfWay()
    {
        QFETCH(bool, named);
        QFETCH(bool, replaced);
        QFETCH(bool, joined);
        const QByteArray first = patternBytes(2621440, 8);
        const Pair pair = freshPair(first, Second);
        // Forces the named hidden file, the only kind another program can reach by name.
        if (named)
            m_faults.failAt(FileAction::Create, 1, EOPNOTSUPP);
        const auto hiddenFiles = [&] {
            // Without QDir::Hidden the listing would skip names that begin with a dot.
            return QDir(pair.folder).entryList({".Varnosk-*.part"}, QDir::Files | QDir::Hidden);
        };
        QStringList takenAway;
        int turns = 0;
        const ChunkFiles files(
            [&] {
                // Strikes once, at the second of four turns, so the join still has chunks to write
                // after its file is gone.
                if (++turns != 2)
                    return;
                takenAway = hiddenFiles();
                for (const QString& name : takenAway) {
                    QFile::remove(pair.folder + '/' + name);
                    // The new file has the same name but is a different file, so a check that the
                    // name exists would not be enough to notice the swap.
                    if (replaced)
                        writeFile(pair.folder + '/' + name, "another program's");
                }
            },
            &m_faults);

        const SurgeryError error =
            errorOf([&] { Join(pair.file1, pair.file2, {JoinMode::End}, m_bar, files); });

        QCOMPARE(takenAway.size(), named ? 1 : 0);
        if (joined) {
            QCOMPARE(error.number(), 0);
            QCOMPARE(readFile(pair.file1), first + Second);
        } else {
            // The same number as for a file in use.
            QCOMPARE(error.number(), 75);
            QCOMPARE(error.description(),
                     QString("Cannot write \"%1\": another program removed or replaced the hidden "
                             "file \"%2/%3\" it was written to. \"%1\" is unchanged.")
                         .arg(pair.file1, pair.folder, takenAway.value(0)));
            QCOMPARE(readFile(pair.file1), first);
        }
        // The other program's file must be left alone even though it bears the join's own name;
        // the clean-up after the failure may not delete by name blindly.
        QCOMPARE(hiddenFiles(), replaced ? takenAway : QStringList());
        QCOMPARE(readFile(pair.file2), Second);
    }

    void aFolderWithoutWritePermissionLeavesFile1AsItWas()
    {
        const Pair pair = freshPair(First, Second);
        // QTemporaryDir makes its folder for the owner alone. Opening it, and file 1 below, to
        // everyone leaves the missing write bit of the inner folder as the only reason to fail.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(pair.file1), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(pair.folder), 0555) == 0);
        // Root is not held back by permission bits, so the join has to run with an ordinary user's
        // rights. The modes are set beforehand, while the test still has its own.
        UnprivilegedScope ordinaryUser;
        const SurgeryError error =
            errorOf([&] { Join(pair.file1, pair.file2, {JoinMode::End}, m_bar, m_files); });
        QCOMPARE(error.number(), 70);
        // The middle of the hidden name varies from run to run, so only the start and the end of
        // the message are compared.
        QVERIFY2(error.description().startsWith(
                     QString("Cannot create \"%1/.Varnosk-").arg(pair.folder)),
                 qPrintable(error.description()));
        QVERIFY(error.description().endsWith(
            QString(".part\": permission denied. \"%1\" is unchanged.").arg(pair.file1)));
        QCOMPARE(readFile(pair.file1), First);
    }

    // FILE1 and FILE2 stand for the full paths, which are known only once the row has made its
    // folder.
    void badFilesAreReportedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("file1");
        QTest::addColumn<QString>("file2");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("file 1 missing")
            << "absent.mp3"
            << "two.mp3" << 53 << "Cannot read \"FILE1\": the file does not exist.";
        QTest::newRow("file 2 missing")
            << "one.mp3"
            << "absent.mp3" << 53 << "Cannot read \"FILE2\": the file does not exist.";
        // An empty name makes the test pass the folder itself as file 1.
        QTest::newRow("file 1 is a folder")
            << ""
            << "two.mp3" << 13
            << "Cannot read \"FILE1\": the path names a folder or a device, not a file.";
        // A missing folder is told apart from a missing file: 76 here, 53 above.
        QTest::newRow("folder gone")
            << "gone/one.mp3"
            << "two.mp3" << 76 << "Cannot read \"FILE1\": its folder does not exist.";
        // An empty file has nothing to insert, or nothing to insert into.
        QTest::newRow("file 1 empty")
            << "empty.mp3"
            << "two.mp3" << 5 << "Cannot join \"FILE1\": the file is empty.";
        QTest::newRow("file 2 empty")
            << "one.mp3"
            << "empty.mp3" << 5 << "Cannot join \"FILE2\": the file is empty.";
    }
    void badFilesAreReportedBeforeAnythingIsWritten()
    {
        QFETCH(QString, file1);
        QFETCH(QString, file2);
        QFETCH(int, number);
        QFETCH(QString, description);
        const Pair pair = freshPair(First, Second);
        const QString path1 = file1.isEmpty() ? pair.folder : pair.folder + '/' + file1;
        const QString path2 = pair.folder + '/' + file2;
        // Written in every row, so the listing at the end always holds three names.
        writeFile(pair.folder + "/empty.mp3", {});

        const SurgeryError error =
            errorOf([&] { Join(path1, path2, {JoinMode::Start}, m_bar, m_files); });

        QCOMPARE(error.number(), number);
        QCOMPARE(error.description(), description.replace("FILE1", path1).replace("FILE2", path2));
        // Counts attempts to create, so it also catches a working file that was made and then
        // removed again, which the listing could not show.
        QCOMPARE(m_faults.count(FileAction::Create), 0);
        QCOMPARE(folderEntries(pair.folder), (QStringList{"empty.mp3", "one.mp3", "two.mp3"}));
        QCOMPARE(readFile(pair.file1), First);
    }

    void anInsertTimeBeyondTheEndIsRefused()
    {
        const Pair pair = freshPair(First, Second);
        const SurgeryError error = errorOf([&] {
            // 4 s into a file of 3 s would be byte 400 of 300. It is refused and not clamped to
            // the end, while exactly 3 of 3 is allowed and appends.
            Join(pair.file1, pair.file2, {JoinMode::Middle, 4, 3}, m_bar, m_files);
        });
        QCOMPARE(error.number(), 5);
        QCOMPARE(readFile(pair.file1), First);
        QCOMPARE(m_faults.count(FileAction::Create), 0);
    }
};

// Supplies a main without a GUI application, so the test needs no display. The moc output is
// included last because it needs the full class definition above it.
QTEST_GUILESS_MAIN(TestJoin)
#include "test_join.moc"
