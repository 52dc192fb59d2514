// Files that the cut, the divide and the join replace go to the trash, whole, where a file
// manager finds them; a job that cannot fit on its disk never starts.
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "RecordingProgress.h"
#include "ScriptedIoFaults.h"
#include "SurgeryErrorOf.h"
#include "TrashContents.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"
#include "surgery/Leftovers.h"
#include "surgery/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray First = patternBytes(1000000, 1);
const QByteArray Second = patternBytes(700000, 2);
const QByteArray Song = patternBytes(2000000, 3);

enum class Job
{
    Join,
    Cut,
    Divide,
};

// The files a job replaces, with their old bytes, and the files it writes.
struct Scene
{
    QString folder;
    QMap<QString, QByteArray> old; // path -> old bytes, of the files replaced
    QMap<QString, QByteArray> result;
};

// Writes the files of a job in folder; the divide finds parts 1 and 3 of an earlier one.
Scene sceneOf(Job job, const QString& folder)
{
    Scene scene;
    scene.folder = folder;
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        writeFile(folder + '/' + name, bytes);
        return folder + '/' + name;
    };
    switch (job) {
    case Job::Join:
        put("two.mp3", Second);
        scene.old.insert(put("one.mp3", First), First);
        scene.result.insert(folder + "/one.mp3", First + Second);
        break;
    case Job::Cut:
        put("song.mp3", Song);
        scene.old.insert(put("cut.mp3", First), First);
        // 10 s to 90 s of 100 s: bytes 200,000 to 1,799,999 (from 1).
        scene.result.insert(folder + "/cut.mp3", Song.mid(199999, 1600000));
        break;
    case Job::Divide:
        put("song.mp3", Song);
        scene.old.insert(put("Varnosk1.mp3", First), First);
        scene.old.insert(put("Varnosk3.mp3", Second), Second);
        scene.result.insert(folder + "/Varnosk1.mp3", Song.left(666666));
        scene.result.insert(folder + "/Varnosk2.mp3", Song.mid(666666, 666666));
        scene.result.insert(folder + "/Varnosk3.mp3", Song.mid(1333332));
        break;
    }
    return scene;
}

void run(Job job, const QString& folder, const ChunkFiles& files)
{
    RecordingProgress bar;
    switch (job) {
    case Job::Join:
        Join(folder + "/one.mp3", folder + "/two.mp3", {JoinMode::End}, bar, files);
        break;
    case Job::Cut:
        CutSeconds(folder + "/song.mp3", folder + "/cut.mp3", 10, 90, 100, bar, files);
        break;
    case Job::Divide:
        Divide(folder + "/song.mp3", folder, 3, bar, files);
        break;
    }
}

// A name of a hidden file of the process pid.
QString hiddenOf(qint64 pid)
{
    return hiddenFileName(pid);
}

// A process id that runs nothing on this machine.
constexpr qint64 EndedProcess = 2147483646;

} // namespace

Q_DECLARE_METATYPE(Job)

class TestTrash : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString freshIn(const QString& parent) const { return freshFolder(parent); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }

    void init() { QDir(m_dir.filePath("data")).removeRecursively(); }

    void replacedFilesGoWholeToTheHomeTrash_data()
    {
        QTest::addColumn<Job>("job");
        QTest::newRow("join") << Job::Join;
        QTest::newRow("cut over an existing name") << Job::Cut;
        QTest::newRow("divide over existing parts") << Job::Divide;
    }
    void replacedFilesGoWholeToTheHomeTrash()
    {
        QFETCH(Job, job);
        const Scene scene = sceneOf(job, freshIn(m_dir.path()));
        QStringList reported;
        ChunkFiles files;
        files.setTrashReport([&](const QString& file) { reported.append(file); });
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        run(job, scene.folder, files);

        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        for (auto written = scene.result.begin(); written != scene.result.end(); ++written)
            QCOMPARE(readFile(written.key()), written.value());
        const TrashContents trash(homeTrashFolder());
        QCOMPARE(trash.entries.size(), scene.old.size());
        for (const TrashedFile& entry : trash.entries) {
            QCOMPARE(entry.header, QStringLiteral("[Trash Info]"));
            QVERIFY2(scene.old.contains(entry.path), qPrintable(entry.path));
            QVERIFY(entry.hasFile);
            QCOMPARE(entry.bytes, scene.old.value(entry.path));
            QCOMPARE(entry.name, QFileInfo(entry.path).fileName());
            QVERIFY2(entry.deletedAt.isValid(), qPrintable(entry.dateText));
            QVERIFY(entry.deletedAt >= before && entry.deletedAt <= after);
        }
        QCOMPARE(trash.hiddenFiles, QStringList());
        reported.sort();
        QCOMPARE(reported, QStringList(scene.old.keys()));
        QCOMPARE(inTrashText(reported), job == Job::Divide
                                            ? QString("2 earlier parts are in the trash.")
                                            : QString("The earlier \"%1\" is in the trash.")
                                                  .arg(QFileInfo(reported.first()).fileName()));
    }

    // The Path is absolute and percent-encoded: a blank, a percent sign and a letter beyond
    // ASCII come back as they were.
    void theInfoNamesTheFileAsAFileManagerDecodesIt()
    {
        const QString folder = freshIn(m_dir.path()) + QString::fromUtf8("/Flöte 100%");
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + "/one.mp3", First);
        writeFile(folder + "/two.mp3", Second);
        RecordingProgress bar;
        Join(folder + "/one.mp3", folder + "/two.mp3", {JoinMode::Start}, bar, ChunkFiles());

        const QByteArray text = trashInfoText(folder + "/one.mp3");
        QVERIFY2(text.contains("/Fl%C3%B6te%20100%25/one.mp3\n"), text.constData());
        const TrashContents trash(homeTrashFolder());
        QCOMPARE(trash.summary(), QStringList{folder + "/one.mp3: 1000000 bytes"});
    }

    // A second file of the same name takes the next free NAME, as file managers number them.
    void aSecondFileOfTheSameNameTakesTheNextName()
    {
        const QString folder = freshIn(m_dir.path());
        writeFile(folder + "/one.mp3", First);
        writeFile(folder + "/two.mp3", Second);
        RecordingProgress bar;
        for (int n = 0; n < 3; ++n)
            Join(folder + "/one.mp3", folder + "/two.mp3", {JoinMode::End}, bar, ChunkFiles());

        const TrashContents trash(homeTrashFolder());
        QStringList names;
        for (const TrashedFile& entry : trash.entries)
            names.append(entry.name);
        QCOMPARE(names, (QStringList{"one.2.mp3", "one.3.mp3", "one.mp3"}));
        QCOMPARE(trash.holding(folder + "/one.mp3", First), 1);
        QCOMPARE(trash.holding(folder + "/one.mp3", First + Second), 1);
        QCOMPARE(trash.holding(folder + "/one.mp3", First + Second + Second), 1);
    }

    // A file on a volume other than the home's goes to that volume's own trash.
    void aFileOnAnotherVolumeGoesToThatVolumesTrash()
    {
        const QString shm = QStringLiteral("/dev/shm");
        struct stat home;
        struct stat other;
        QVERIFY2(::stat(QFile::encodeName(shm).constData(), &other) == 0,
                 "/dev/shm is missing: the volume trash needs a second file system there");
        QVERIFY(::stat(QFile::encodeName(m_dir.path()).constData(), &home) == 0);
        QVERIFY2(home.st_dev != other.st_dev,
                 "/dev/shm is on the volume of the test folder: it is no second file system");
        QTemporaryDir dir(shm + "/varnosk-trash-XXXXXX");
        QVERIFY(dir.isValid());
        const QString file1 = dir.filePath("one.mp3");
        writeFile(file1, First);
        writeFile(dir.filePath("two.mp3"), Second);
        RecordingProgress bar;

        Join(file1, dir.filePath("two.mp3"), {JoinMode::End}, bar, ChunkFiles());

        const QString trashFolder = shm + QStringLiteral("/.Trash-%1").arg(::getuid());
        struct stat trash;
        QVERIFY(::lstat(QFile::encodeName(trashFolder).constData(), &trash) == 0);
        QVERIFY(S_ISDIR(trash.st_mode));
        QCOMPARE(trash.st_mode & 077, 0u);
        QCOMPARE(trash.st_uid, ::getuid());
        const TrashContents contents(trashFolder);
        QCOMPARE(contents.holding(file1, First), 1);
        QCOMPARE(readFile(file1), First + Second);
        QVERIFY(!QFileInfo::exists(homeTrashFolder() + "/info"));
        // Only this test's entries go again: other programs may share that trash.
        for (const TrashedFile& entry : contents.entries) {
            if (entry.path == file1) {
                QFile::remove(trashFolder + "/files/" + entry.name);
                QFile::remove(trashFolder + "/info/" + entry.name + ".trashinfo");
            }
        }
    }

    // Where no trash can be made, the file counts as one that cannot be restored: the job fails
    // and changes nothing, unless replacing without the trash is allowed.
    void whereNoTrashTakesTheFileTheJobNeedsLeave_data()
    {
        QTest::addColumn<Job>("job");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("join, refused") << Job::Join << false;
        QTest::newRow("join, allowed") << Job::Join << true;
        QTest::newRow("cut, refused") << Job::Cut << false;
        QTest::newRow("divide, refused") << Job::Divide << false;
        QTest::newRow("divide, allowed") << Job::Divide << true;
    }
    void whereNoTrashTakesTheFileTheJobNeedsLeave()
    {
        QFETCH(Job, job);
        QFETCH(bool, allowed);
        const Scene scene = sceneOf(job, freshIn(m_dir.path()));
        // The data folder lies below a file, where no folder can be made.
        writeFile(m_dir.filePath("plain"), "no folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("plain/data")));
        const QString trashFolder = m_dir.filePath("plain/data/Trash");
        QStringList targets = scene.result.keys();
        targets.append(scene.folder + "/new.mp3");
        const QStringList lost = untrashable(targets);
        const FolderSnapshot before(scene.folder);
        QStringList reported;
        ChunkFiles files;
        files.allowReplaceWithoutTrash(allowed);
        files.setTrashReport([&](const QString& file) { reported.append(file); });

        const SurgeryError error = errorOf([&] { run(job, scene.folder, files); });
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));

        QCOMPARE(lost, QStringList(scene.old.keys()));
        QCOMPARE(reported, QStringList());
        if (allowed) {
            QCOMPARE(error.number(), 0);
            for (auto written = scene.result.begin(); written != scene.result.end(); ++written)
                QCOMPARE(readFile(written.key()), written.value());
            return;
        }
        QCOMPARE(error.number(), int(SurgeryError::PathNotFound));
        QVERIFY2(error.description().startsWith(
                     QString("Cannot create \"%1\": a part of its path is not a folder.")
                         .arg(QFileInfo(trashFolder).path())),
                 qPrintable(error.description()));
        QCOMPARE(before.changesTo(FolderSnapshot(scene.folder)), QStringList());
    }

    // A file system without hard links (the fault seam stands in for one) takes nothing into the
    // trash: the entries made for the parts before are withdrawn, and every part stays old.
    void aTrashThatFailsHalfWayWithdrawsItsEntries()
    {
        const Scene scene = sceneOf(Job::Divide, freshIn(m_dir.path()));
        const FolderSnapshot before(scene.folder);
        ScriptedIoFaults faults;
        faults.failAt(FileAction::Trash, 2, EPERM);
        const ChunkFiles files({}, &faults);

        const SurgeryError error = errorOf([&] { run(Job::Divide, scene.folder, files); });

        QCOMPARE(error.description(),
                 QString("Cannot trash \"%1/Varnosk3.mp3\": permission denied.").arg(scene.folder));
        QCOMPARE(before.changesTo(FolderSnapshot(scene.folder)), QStringList());
        const TrashContents trash(homeTrashFolder());
        QCOMPARE(trash.summary(), QStringList());
        QCOMPARE(trash.hiddenFiles, QStringList());
    }

    // A part that cannot take its place puts back those placed before it: the old files come
    // back out of the trash to their names.
    void aPlaceThatFailsTakesTheOldFilesBackOutOfTheTrash()
    {
        const Scene scene = sceneOf(Job::Divide, freshIn(m_dir.path()));
        const FolderSnapshot before(scene.folder);
        ScriptedIoFaults faults;
        faults.failAt(FileAction::Replace, 3, EIO);
        const ChunkFiles files({}, &faults);

        const SurgeryError error = errorOf([&] { run(Job::Divide, scene.folder, files); });

        QCOMPARE(error.number(), int(SurgeryError::DeviceIo));
        QCOMPARE(before.changesTo(FolderSnapshot(scene.folder)), QStringList());
        const TrashContents trash(homeTrashFolder());
        QCOMPARE(trash.summary(), QStringList());
        QCOMPARE(trash.hiddenFiles, QStringList());
    }

    // What a killed copy leaves in the trash, and what the next copy does with it. Only entries
    // that a hidden file of a process that has ended links to are looked at.
    void theNextCopyClearsWhatAKilledOneLeft_data()
    {
        QTest::addColumn<qint64>("writer"); // 0: no hidden file links to the entry
        QTest::addColumn<QString>("kept");  // files/one.mp3: none, "same" file as at the name,
                                            // or "other" content
        QTest::addColumn<bool>("entryStays");
        QTest::newRow("killed before its file came") << EndedProcess << "none" << false;
        QTest::newRow("killed before the new file took the name")
            << EndedProcess << "same" << false;
        QTest::newRow("killed after the new file took the name") << EndedProcess << "other" << true;
        QTest::newRow("another program's entry without its file") << qint64(0) << "none" << true;
        QTest::newRow("an entry of a copy still running") << qint64(::getpid()) << "none" << true;
    }
    void theNextCopyClearsWhatAKilledOneLeft()
    {
        QFETCH(qint64, writer);
        QFETCH(QString, kept);
        QFETCH(bool, entryStays);
        const QString folder = freshIn(m_dir.path());
        const QString file1 = folder + "/one.mp3";
        writeFile(file1, First);
        writeFile(folder + "/two.mp3", Second);
        TrashProblem problem;
        QVERIFY(trashFor(folder, true, problem));
        const QString trash = homeTrashFolder();
        const QString info = trash + "/info/one.mp3.trashinfo";
        writeFile(info, trashInfoText(file1));
        const QString journal = trash + "/info/" + hiddenOf(writer);
        if (writer != 0)
            QVERIFY(::link(QFile::encodeName(info).constData(),
                           QFile::encodeName(journal).constData()) == 0);
        if (kept == u"same")
            QVERIFY(::link(QFile::encodeName(file1).constData(),
                           QFile::encodeName(trash + "/files/one.mp3").constData()) == 0);
        if (kept == u"other")
            writeFile(trash + "/files/one.mp3", Second);
        // A probe of a killed check, in files/.
        const QString probe = trash + "/files/" + hiddenOf(EndedProcess);
        writeFile(probe, "probe");

        RecordingProgress bar;
        Join(folder + "/two.mp3", folder + "/two.mp3", {JoinMode::End}, bar, ChunkFiles());

        QCOMPARE(readFile(file1), First);
        QVERIFY(!QFileInfo::exists(probe));
        QCOMPARE(QFileInfo::exists(journal), writer == ::getpid());
        const TrashContents contents(trash);
        QStringList names;
        for (const TrashedFile& entry : contents.entries)
            names.append(entry.name);
        QStringList expected{"two.mp3"};
        if (entryStays)
            expected.prepend("one.mp3");
        QCOMPARE(names, expected);
        if (kept == u"same")
            QCOMPARE(QFileInfo::exists(trash + "/files/one.mp3"), entryStays);
        if (writer == ::getpid())
            QFile::remove(journal);
    }

    // A job whose files cannot fit on their volume is refused before anything is written.
    // Sizes are in MB of 1,000,000 bytes: needed rounded up, free rounded down.
    void aJobThatCannotFitNeverStarts_data()
    {
        QTest::addColumn<Job>("job");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("message"); // %1 the folder; empty: the job runs
        QTest::newRow("join: file 1 and file 2, 1,700,000 bytes")
            << Job::Join << qint64(1699999)
            << "Not enough space on the disk for \"%1/one.mp3\": it needs 2 MB and 1 MB are "
               "free. \"%1/one.mp3\" is unchanged.";
        QTest::newRow("join: exactly enough") << Job::Join << qint64(1700000) << QString();
        QTest::newRow("cut: its range, 1,600,000 bytes")
            << Job::Cut << qint64(999999)
            << "Not enough space on the disk for \"%1/cut.mp3\": it needs 2 MB and 0 MB are free.";
        QTest::newRow("divide: every part, 2,000,000 bytes")
            << Job::Divide << qint64(1999999)
            << "Not enough space on the disk for \"%1\": it needs 2 MB and 1 MB are free.";
    }
    void aJobThatCannotFitNeverStarts()
    {
        QFETCH(Job, job);
        QFETCH(qint64, free);
        QFETCH(QString, message);
        const Scene scene = sceneOf(job, freshIn(m_dir.path()));
        const FolderSnapshot before(scene.folder);
        ScriptedIoFaults faults;
        faults.reportFree(free);
        const ChunkFiles files({}, &faults);

        const SurgeryError error = errorOf([&] { run(job, scene.folder, files); });

        if (message.isEmpty()) {
            QCOMPARE(error.number(), 0);
            return;
        }
        QCOMPARE(error.number(), int(SurgeryError::DiskFull));
        QCOMPARE(error.description(), message.arg(scene.folder));
        QCOMPARE(faults.count(FileAction::Create), 0);
        QCOMPARE(faults.count(FileAction::Write), 0);
        QCOMPARE(before.changesTo(FolderSnapshot(scene.folder)), QStringList());
        QVERIFY(!QFileInfo::exists(homeTrashFolder() + "/info"));
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "test_trash.moc"
