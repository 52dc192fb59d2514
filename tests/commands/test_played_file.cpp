#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "commands/CopyJobs.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "mp3/Mp3Analyses.h"
#include "playback/cMCI.h"
#include "player/TimeDisplay.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// A job that writes over the file the player holds, on the real window and the real media
// service: the player lets go of the file first, the cut mark that described the old file goes
// with it, and the next play reads the file as it is now. A cut never takes the new file's
// bytes with the old file's play length.
class TestPlayedFile : public QObject
{
    Q_OBJECT

    struct Rig : RealMediaWindowRig
    {
        QTemporaryDir dir;

        QString path(const QString& name) const { return dir.filePath(name); }
        QString fixtureAt(const QString& name, const QString& fixture, int copies = 1)
        {
            QDir().mkpath(QFileInfo(path(name)).absolutePath());
            writeFile(path(name), readFile(fixturePath(fixture)).repeated(copies));
            return path(name);
        }
    };

    // The play length in whole seconds that the media service reads from the file now.
    // The length the analysis of the file as it is now finds, in whole seconds.
    static qint64 lengthMsNow(const QString& file)
    {
        const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(file);
        analysis->index();
        return analysis->playLengthMs().value_or(0);
    }

private slots:
    void jobLetsGoOfThePlayedFile_data();
    void jobLetsGoOfThePlayedFile();
    void jobThatWritesElsewhereLeavesThePlayerAlone();
};

void TestPlayedFile::jobLetsGoOfThePlayedFile_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("played");
    QTest::addColumn<QString>("finished");

    // Every job replaces the file that plays, which goes to the trash.
    const QString inTrash = "\nThe earlier \"%1\" is in the trash.";
    QTest::newRow("join at the end into it")
        << "join end"
        << "song.mp3"
        << "File has been attached as a ending successfully\n\"song.mp3\" now plays 0:05.04." +
               inTrash.arg("song.mp3");
    QTest::newRow("join at the start into it")
        << "join start"
        << "song.mp3"
        << "File has been attached as a begining successfully\n\"song.mp3\" now plays 0:05.04." +
               inTrash.arg("song.mp3");
    QTest::newRow("join in the middle into it")
        << "join middle"
        << "song.mp3"
        << "File has been attached as a middling successfully\n\"song.mp3\" now plays 0:05.03." +
               inTrash.arg("song.mp3");
    QTest::newRow("divide into its folder")
        << "divide"
        << "parts/Varnosk2.mp3"
        << "Your file has been divided successfully\nWrote 2 parts into \"parts\"." +
               inTrash.arg("Varnosk2.mp3");
    QTest::newRow("divide at a cue sheet into its folder")
        << "cue divide"
        << "parts/02 Track 02.mp3"
        << "Your file has been divided successfully\nWrote 2 parts into \"parts\"." +
               inTrash.arg("02 Track 02.mp3");
    QTest::newRow("cut onto it") << "cut"
                                 << "song.mp3"
                                 << "Part of music has been saved successfully\nSaved "
                                    "\"song.mp3\" (0:01.00)." +
                                        inTrash.arg("song.mp3");
}

void TestPlayedFile::jobLetsGoOfThePlayedFile()
{
    QFETCH(QString, job);
    QFETCH(QString, played);
    QFETCH(QString, finished);

    Rig rig;
    // 2.5 s of a tone to play; a 2.5 s stream to join into it; 10 s to divide in two.
    const QString song = rig.fixtureAt("song.mp3", "tone440-cbr128-stereo.mp3");
    const QString other = rig.fixtureAt("other.mp3", "tone440-cbr128-frames-only.mp3");
    const QString long10 = rig.fixtureAt("long.mp3", "tone440-cbr128-frames-only.mp3", 4);
    rig.fixtureAt("parts/Varnosk2.mp3", "tone1k-mono-22k.mp3");
    rig.fixtureAt("parts/02 Track 02.mp3", "tone1k-mono-22k.mp3");
    const QString playedPath = rig.path(played);
    const CutPanel& cut = rig.cut();

    drive::addAndPlay(rig.window, rig.prompts, playedPath);
    const qint64 oldSeconds = qint64(cut.Pos->Length()) / 1000;
    QCOMPARE(oldSeconds, 2);
    drive::markCut(rig.window, 0, 1);
    QVERIFY(cut.Pos->ClipMarkVisible());

    if (job.startsWith("join")) {
        drive::pickJoin(rig.window, rig.prompts, song, other);
        const int mode = job == "join start" ? 0 : job == "join end" ? 1 : 2;
        rig.join().optMerge[mode]->click();
        rig.divide().txtTime[0]->setText("0");
        rig.divide().txtTime[1]->setText("1");
        rig.join().fltMerge->click();
    } else if (job == "divide") {
        drive::pickDivide(rig.window, rig.prompts, long10, rig.path("parts"));
        rig.divide().fltDivide->click();
    } else if (job == "cue divide") {
        drive::pickDivide(rig.window, rig.prompts, long10, rig.path("parts"));
        rig.divide().optDivide[3]->click();
        const QString sheet = rig.path("album.cue");
        writeFile(sheet, "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                         "TRACK 02 AUDIO\nINDEX 01 00:05:00\n");
        rig.prompts.answerOpen({sheet});
        rig.divide().fltBrowseCue->click();
        rig.divide().fltDivide->click();
    } else {
        rig.prompts.answerSave(song);
        cut.fltCutAndSave->click();
    }
    drive::awaitCopy(rig.window);
    QCOMPARE(rig.prompts.messageSummaries(), QStringList{finishBox(finished)});

    // The player let go: nothing plays or is open, the thumb and the clock are at zero.
    QVERIFY(!rig.window.Timer1()->isActive());
    QCOMPARE(cMCI().Mode().trimmed(), QString());
    QCOMPARE(cut.Pos->Length(), 0.0f);
    QCOMPARE(cut.Pos->Value(), 0.0f);
    QCOMPARE(rig.digits(), QString("0000"));
    // The mark described the old file: it is gone, and both mark buttons are up.
    QVERIFY(!cut.Pos->ClipMarkVisible());
    QVERIFY(!cut.optClipMark[0]->value());
    QVERIFY(!cut.optClipMark[1]->value());
    QCOMPARE(cut.optClipMark[0]->Caption(), QString("Select Cut Start Point"));
    QCOMPARE(cut.optClipMark[1]->Caption(), QString("Select Cut End Point"));

    // A cut now asks for a mark instead of mixing the new bytes with the old length.
    const FolderSnapshot before(rig.dir.path());
    drive::cutTo(rig.window, rig.prompts, rig.path("mixed.mp3"));
    QCOMPARE(rig.prompts.messageSummaries().last(), errorBox("Please specify cut mark"));
    QCOMPARE(before.changesTo(FolderSnapshot(rig.dir.path())), QStringList());

    // The next play opens the file as it is now, and its entry shows the new length once.
    cut.Play->click();
    QVERIFY(rig.window.Timer1()->isActive());
    const qint64 newMs = lengthMsNow(playedPath);
    QVERIFY2(newMs / 1000 != oldSeconds, qPrintable(QString::number(newMs)));
    QTRY_COMPARE(cut.lstPlayList->item(0)->text(),
                 "1. " + QFileInfo(playedPath).fileName() + LengthTag(float(newMs / 1000 * 1000)));
    QCOMPARE(cut.Pos->Length(), float(newMs));
}

void TestPlayedFile::jobThatWritesElsewhereLeavesThePlayerAlone()
{
    Rig rig;
    const QString song = rig.fixtureAt("song.mp3", "tone440-cbr128-stereo.mp3");
    const QString other = rig.fixtureAt("other.mp3", "tone440-cbr128-frames-only.mp3");
    const QString long10 = rig.fixtureAt("long.mp3", "tone440-cbr128-frames-only.mp3", 4);
    // A part that a divide into two does not write plays for 10 s meanwhile.
    rig.fixtureAt("parts/Varnosk3.mp3", "tone440-cbr128-frames-only.mp3", 4);
    const CutPanel& cut = rig.cut();
    drive::addAndPlay(rig.window, rig.prompts, rig.path("parts/Varnosk3.mp3"));
    drive::markCut(rig.window, 0, 1);

    drive::pickJoin(rig.window, rig.prompts, other, song);
    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);
    drive::pickDivide(rig.window, rig.prompts, long10, rig.path("parts"));
    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);
    drive::cutTo(rig.window, rig.prompts, rig.path("clip.mp3"));

    QCOMPARE(
        rig.prompts.messageSummaries(),
        (QStringList{
            finishBox("File has been attached as a ending successfully\n\"other.mp3\" "
                      "now plays 0:05.06.\nThe earlier \"other.mp3\" is in the "
                      "trash."),
            finishBox("Your file has been divided successfully\nWrote 2 parts into \"parts\"."),
            finishBox(
                "Part of music has been saved successfully\nSaved \"clip.mp3\" (0:01.00).")}));
    QVERIFY(rig.window.Timer1()->isActive());
    QVERIFY(cMCI().Mode().startsWith("playing"));
    QVERIFY(cut.Pos->ClipMarkVisible());
    QCOMPARE(qint64(cut.Pos->Length()) / 1000, 10);
}

QTEST_MAIN(TestPlayedFile)
#include "test_played_file.moc"
