// The files that the window's cut, divide and join replace: they go to the trash and the closing
// message says so; a file that no trash can take is replaced only after the user says Yes.
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "TrashContents.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file that a job is due to replace starts with these bytes, so comparing contents tells an
// untouched file or its trashed copy from a newly written one.
const QByteArray OldBytes = patternBytes(5000, 9);

} // namespace

// Each data row builds a new Rig, has it do one job in the window, and then compares the prompts,
// the job's folder and, where there is one, the trash with what the row expects.
class TestTrashCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A window with its own job folder. run() records in replaced which files the job should
    // overwrite, and the tests read that list afterwards instead of knowing each job's file names.
    struct Rig : WindowRig
    {
        QString folder;
        QStringList replaced; // the files the job replaces

        explicit Rig(const QString& parent) : folder(freshFolder(parent)) {}
        QString path(const QString& name) const { return folder + '/' + name; }
        // Returns the full path, so that a file can be created and listed or picked in the same
        // expression.
        QString makeFile(const QString& name, const QByteArray& bytes)
        {
            writeFile(path(name), bytes);
            return path(name);
        }

        // Sets up the job and the files it replaces, then presses its button and waits.
        void run(const QString& job)
        {
            const QString song = makeFile("song.mp3", patternBytes(4000000, 1));
            if (job == u"join") {
                // The joined result takes the name of the first file picked, so only one.mp3
                // counts as replaced; two.mp3 must not turn up in the trash.
                replaced = QStringList{makeFile("one.mp3", OldBytes)};
                const QString file2 = makeFile("two.mp3", patternBytes(200, 2));
                drive::pickJoin(window, prompts, replaced.first(), file2);
                join().optMerge[1]->click();
                join().fltMerge->click();
            } else if (job == u"cut") {
                replaced = QStringList{makeFile("part.mp3", OldBytes)};
                media.addFile(song, 200500);
                drive::addAndPlay(window, prompts, song);
                drive::markCut(window, 10, 20);
                // The answer is set before the click because the click brings up the save prompt.
                // Choosing the existing part.mp3 is what turns this cut into a replacement.
                prompts.answerSave(replaced.first());
                cut().fltCutAndSave->click();
            } else if (job == u"cue divide") {
                // An album split of two tracks over its earlier parts; a part of another way
                // stays.
                writeFile(song,
                          readFile(fixturePath("tone440-cbr128-frames-only.mp3")).repeated(8));
                // Left out of replaced on purpose: the trash must hold exactly the two files
                // listed below, so a job that also threw this one away would fail the count.
                makeFile("Varnosk1.mp3", OldBytes);
                replaced = QStringList{makeFile("01 Welcome.mp3", OldBytes),
                                       makeFile("02 Track 02.mp3", OldBytes)};
                // Track 1 has a title and becomes "01 Welcome.mp3"; track 2 has none and becomes
                // "02 Track 02.mp3". Index times are minutes, seconds and frames, so the second
                // track starts at ten seconds.
                const QString sheet = makeFile("album.cue", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n"
                                                            "TITLE \"Welcome\"\nINDEX 01 00:00:00\n"
                                                            "TRACK 02 AUDIO\nINDEX 01 00:10:00\n");
                drive::pickDivide(window, prompts, song, folder);
                divide().optDivide[3]->click();
                prompts.answerOpen({sheet});
                divide().fltBrowseCue->click();
                divide().fltDivide->click();
            } else {
                // Parts 1 and 3 exist and part 2 does not. Dividing into three therefore writes 3
                // parts but replaces only 2, which keeps the two numbers in the closing message
                // apart.
                replaced = QStringList{makeFile("Varnosk1.mp3", OldBytes),
                                       makeFile("Varnosk3.mp3", OldBytes)};
                drive::pickDivide(window, prompts, song, folder);
                divide().txtNumDivide->setText("3");
                divide().fltDivide->click();
            }
            // Without this wait the tests could look at the folder, the trash and the messages
            // before the job has ended.
            drive::awaitCopy(window);
        }
    };

private slots:
    // A failure here makes Qt Test skip all the test functions, so none of them runs without a
    // temporary folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Runs before every data row. It empties the data folder, so that the trash holds the files of
    // this row alone, and sets the variable again after a test that pointed it elsewhere.
    void init()
    {
        QDir(m_dir.filePath("data")).removeRecursively();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }

    // The "%1" in a message stays open here, because the job's folder is created only when the
    // test itself runs.
    void replacedFilesGoToTheTrash_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("message");
        QTest::newRow("join") << "join"
                              << "File has been attached as a ending successfully\n"
                                 "\"one.mp3\" is joined.\nThe earlier \"one.mp3\" is in the trash.";
        QTest::newRow("cut over an existing name")
            << "cut"
            << "Part of music has been saved successfully\nSaved \"part.mp3\".\nThe earlier "
               "\"part.mp3\" is in the trash.";
        QTest::newRow("divide over existing parts")
            << "divide"
            << "Your file has been divided successfully\nWrote 3 parts into \"%1\".\n2 earlier "
               "parts are in the trash.";
        QTest::newRow("divide at a cue sheet over its earlier parts")
            << "cue divide"
            << "Your file has been divided successfully\nWrote 2 parts into \"%1\".\n2 earlier "
               "parts are in the trash.";
    }
    void replacedFilesGoToTheTrash()
    {
        QFETCH(QString, job);
        QFETCH(QString, message);
        Rig rig(m_dir.path());
        // Trash records keep whole seconds. A file deleted at 12:00:05.7 is recorded as 12:00:05,
        // which lies before a start of 12:00:05.3; taking one second off the start lets it pass.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        rig.run(job);

        // %1: the name of the job's folder.
        QCOMPARE(rig.prompts.messageSummaries(), QStringList{finishBox(QString(message).replace(
                                                     "%1", QFileInfo(rig.folder).fileName()))});
        // As long as the trash takes the files, the user must not be asked anything.
        QCOMPARE(rig.prompts.questions().size(), 0);
        const TrashContents trash(homeTrashFolder());
        // Equal counts rule out extra entries, which the search for each replaced file below would
        // not notice.
        QCOMPARE(trash.entries.size(), rig.replaced.size());
        for (const QString& file : rig.replaced) {
            QCOMPARE(trash.holding(file, OldBytes), 1);
            QVERIFY(readFile(file) != OldBytes);
        }
        for (const TrashedFile& entry : trash.entries) {
            QCOMPARE(entry.header, QStringLiteral("[Trash Info]"));
            QVERIFY2(entry.deletedAt >= before && entry.deletedAt <= QDateTime::currentDateTime(),
                     qPrintable(entry.dateText));
        }
    }

    // No trash can be made where the data folder lies below a file.
    void aFileNoTrashTakesIsReplacedOnlyAfterYes_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question"); // %1 the job's folder
        QTest::addColumn<QString>("message");
        const QString one = "\"%1/%2\" will be replaced and cannot be restored from the trash. "
                            "Replace it?";
        const QString joined = "File has been attached as a ending successfully\n\"one.mp3\" is "
                               "joined.";
        // The two-argument arg() fills both places in one pass, so the "%1" put in for the first
        // survives as text and takes the folder later. Two chained calls would put the file name
        // there instead. An empty message means that no closing box may appear.
        QTest::newRow("join, No") << "join" << false << one.arg("%1", "one.mp3") << "";
        QTest::newRow("join, Yes") << "join" << true << one.arg("%1", "one.mp3") << joined;
        QTest::newRow("cut, No") << "cut" << false << one.arg("%1", "part.mp3") << "";
        QTest::newRow("cut, Yes") << "cut" << true << one.arg("%1", "part.mp3")
                                  << "Part of music has been saved successfully\nSaved "
                                     "\"part.mp3\".";
        // Two files are at stake, yet one question has to cover both; the test counts the
        // questions.
        const QString parts = "2 earlier parts in \"%1\" will be replaced and cannot be restored "
                              "from the trash. Replace them?";
        QTest::newRow("divide, No") << "divide" << false << parts << "";
        QTest::newRow("divide, Yes")
            << "divide" << true << parts
            << "Your file has been divided successfully\nWrote 3 parts into \"%1\".";
    }
    void aFileNoTrashTakesIsReplacedOnlyAfterYes()
    {
        QFETCH(QString, job);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, message);
        // "plain" is an ordinary file, so no folder "plain/data" can be made below it. This
        // replaces the value set by init() and has to happen before the job runs.
        writeFile(m_dir.filePath("plain"), "no folder");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("plain/data")));
        Rig rig(m_dir.path());
        // Set before run(), because the question comes up while the job is under way.
        rig.prompts.answerYesNo(yes);

        rig.run(job);

        QCOMPARE(rig.prompts.questions().size(), 1);
        const AskedQuestion& asked = rig.prompts.questions().first();
        // The question gives the folder's full path, whereas the closing message gives only its
        // last name.
        QCOMPARE(asked.text, question.arg(rig.folder));
        QCOMPARE(asked.title, QStringLiteral("Replace"));
        QCOMPARE(asked.owner, &rig.window);
        QCOMPARE(rig.prompts.messageSummaries(),
                 message.isEmpty() ? QStringList()
                                   : QStringList{finishBox(QString(message).replace(
                                         "%1", QFileInfo(rig.folder).fileName()))});
        // Each file must still hold its old bytes exactly when the answer was No.
        for (const QString& file : rig.replaced)
            QCOMPARE(readFile(file) == OldBytes, !yes);
        // After a No nothing new may be left behind. For divide that includes part 2, which would
        // have replaced nothing; for the other jobs the name looked for is new.mp3.
        if (!yes)
            QVERIFY(!QFile::exists(rig.path(job == u"divide" ? "Varnosk2.mp3" : "new.mp3")));
    }
};

QTEST_MAIN(TestTrashCommands)
#include "test_trash_commands.moc"
