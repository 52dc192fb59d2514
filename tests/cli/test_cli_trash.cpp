// The real varnosk-cli and the files it replaces: they go to the trash, and a line on stderr says
// so; a file no trash can take is replaced only with --replace; a job that cannot fit on its disk
// is refused before it writes.
#include "CliProcess.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "TrashContents.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

QByteArray fixture(const QString& name)
{
    return readFile(QString(VARNOSK_FIXTURES) + "/" + name);
}

// A song of about ten seconds: the frames of a tone, four times over.
QByteArray tenSecondSong()
{
    return fixture("tone440-cbr128-frames-only.mp3").repeated(4);
}

const QByteArray OldBytes = patternBytes(5000, 9);

// The arguments of a job in folder, and the files it replaces there.
struct CliJob
{
    QStringList arguments;
    QStringList replaced;
};

// "@" in an argument stands for folder.
CliJob jobIn(const QString& folder, const QString& job)
{
    writeFile(folder + "/song.mp3", tenSecondSong());
    writeFile(folder + "/jingle.mp3", fixture("tone440-cbr128-stereo.mp3"));
    CliJob made;
    if (job == u"join") {
        made.arguments = QStringList{"join", "@/song.mp3", "@/jingle.mp3", "--at", "end"};
        made.replaced = QStringList{"song.mp3"};
    } else if (job == u"cut") {
        made.arguments = QStringList{"cut", "@/song.mp3", "@/cut.mp3", "--from", "1", "--to", "5"};
        made.replaced = QStringList{"cut.mp3"};
    } else {
        made.arguments = QStringList{"divide", "@/song.mp3", "@", "--parts", "3"};
        made.replaced = QStringList{"Varnosk1.mp3", "Varnosk2.mp3"};
    }
    for (QString& argument : made.arguments)
        argument.replace(u'@', folder);
    for (QString& name : made.replaced) {
        name = folder + '/' + name;
        if (job != u"join")
            writeFile(name, OldBytes);
    }
    return made;
}

// The bytes a file held before the job.
QByteArray oldBytesOf(const QString& job)
{
    return job == u"join" ? tenSecondSong() : OldBytes;
}

} // namespace

class TestCliTrash : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_smallDisk; // a small file system of the test's own, or why there is none
    bool m_mounted = false;

    void useDataHome(const QString& folder) { qputenv("XDG_DATA_HOME", QFile::encodeName(folder)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A mount of the test's own, seen by the programs it starts and gone when it ends.
        m_smallDisk = m_dir.filePath("small");
        QVERIFY(QDir().mkpath(m_smallDisk));
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(m_smallDisk).constData(), "tmpfs", 0, "size=64k") !=
                0)
            m_smallDisk = QString::fromLocal8Bit(std::strerror(errno));
        else
            m_mounted = true;
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_smallDisk).constData(), MNT_DETACH);
    }

    void init()
    {
        QDir(m_dir.filePath("data")).removeRecursively();
        useDataHome(m_dir.filePath("data"));
    }

    void replacedFilesGoToTheTrash_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("line"); // on stderr
        // %1: the job's folder. 10.13 s of song and 2.5 s of jingle (with its encoder's frames).
        QTest::newRow("join") << "join" << false
                              << "\"song.mp3\" now plays 0:12.66.\n"
                                 "The earlier \"song.mp3\" is in the trash.\n";
        QTest::newRow("join, quiet") << "join" << true << "";
        QTest::newRow("cut over an existing name")
            << "cut" << false
            << "Saved \"cut.mp3\" (0:04.00).\nThe earlier \"cut.mp3\" is in the trash.\n";
        QTest::newRow("divide over existing parts")
            << "divide" << false
            << "Wrote 3 parts into \"%1\".\n2 earlier parts are in the trash.\n";
    }
    void replacedFilesGoToTheTrash()
    {
        QFETCH(QString, job);
        QFETCH(bool, quiet);
        QFETCH(QString, line);
        const QString folder = freshFolder(m_dir.path());
        CliJob cli = jobIn(folder, job);
        if (quiet)
            cli.arguments.append("--quiet");

        const CliResult result = runCli(cli.arguments);

        QCOMPARE(QString::fromUtf8(result.err),
                 QString(line).replace("%1", QFileInfo(folder).fileName()));
        QCOMPARE(result.exitCode, 0);
        const TrashContents trash(homeTrashFolder());
        QCOMPARE(trash.entries.size(), cli.replaced.size());
        for (const QString& file : cli.replaced)
            QCOMPARE(trash.holding(file, oldBytesOf(job)), 1);
        for (const TrashedFile& entry : trash.entries) {
            QCOMPARE(entry.header, QStringLiteral("[Trash Info]"));
            QVERIFY2(entry.deletedAt.isValid(), qPrintable(entry.dateText));
        }
    }

    // No trash can be made where the data folder lies below a file.
    void whereNoTrashTakesTheFileOnlyReplaceReplacesIt_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("replace");
        // %1 the folder; with --replace, the closing line alone (%2 the folder's name)
        QTest::addColumn<QString>("problem");
        const QString one = "varnosk-cli: \"%1/%2\" will be replaced and cannot be restored from "
                            "the trash: give --replace to replace it anyway.\n";
        QTest::newRow("join") << "join" << false << one.arg("%1", "song.mp3");
        QTest::newRow("join, --replace")
            << "join" << true << "\"song.mp3\" now plays 0:12.66.\n";
        QTest::newRow("cut") << "cut" << false << one.arg("%1", "cut.mp3");
        QTest::newRow("divide")
            << "divide" << false
            << "varnosk-cli: 2 earlier parts in \"%1\" will be replaced and cannot be restored "
               "from the trash: give --replace to replace them anyway.\n";
        QTest::newRow("divide, --replace")
            << "divide" << true << "Wrote 3 parts into \"%2\".\n";
    }
    void whereNoTrashTakesTheFileOnlyReplaceReplacesIt()
    {
        QFETCH(QString, job);
        QFETCH(bool, replace);
        QFETCH(QString, problem);
        const QString folder = freshFolder(m_dir.path());
        CliJob cli = jobIn(folder, job);
        if (replace)
            cli.arguments.append("--replace");
        writeFile(m_dir.filePath("plain"), "no folder");
        useDataHome(m_dir.filePath("plain/data"));
        const FolderSnapshot before(folder);

        const CliResult result = runCli(cli.arguments);

        if (replace) {
            QCOMPARE(QString::fromUtf8(result.err),
                     QString(problem).replace("%2", QFileInfo(folder).fileName()));
            QCOMPARE(result.exitCode, 0);
            for (const QString& file : cli.replaced)
                QVERIFY(readFile(file) != oldBytesOf(job));
            return;
        }
        QCOMPARE(QString::fromUtf8(result.err), problem.arg(folder));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(before.changesTo(FolderSnapshot(folder)), QStringList());
    }

    // On a disk of 64 KiB, a cut of 160 KB is refused before it writes a byte. Where no such disk
    // can be mounted, the refusal is checked through the free-space seam (test_trash) alone.
    void aCutThatCannotFitOnARealDiskNeverStarts()
    {
        if (!m_mounted) {
            qInfo("no small disk could be mounted (%s): the refusal is checked through the "
                  "free-space seam of test_trash only",
                  qPrintable(m_smallDisk));
            return;
        }
        const QString source = m_dir.filePath("song.mp3");
        writeFile(source, tenSecondSong());
        const QString target = m_smallDisk + "/cut.mp3";

        const CliResult result = runCli({"cut", source, target, "--from", "0", "--to", "10"});

        QCOMPARE(QString::fromUtf8(result.err),
                 QString("varnosk-cli: Not enough space on the disk for \"%1\": it needs 1 MB and "
                         "0 MB are free.\n")
                     .arg(target));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(folderEntries(m_smallDisk), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCliTrash)
#include "test_cli_trash.moc"
