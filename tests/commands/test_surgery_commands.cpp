/*
 * Presses the cut, divide and join buttons of the real window on generated files and checks the
 * message boxes, the bytes written and the progress bars. A test builds a Rig, makes its files,
 * fills the panels through the drive helpers and usually takes a folder snapshot just before the
 * click, so that its own preparations do not count as changes. Copies run on a thread of their
 * own, so a merge or divide that may start one is followed by awaitCopy before results are read,
 * while the checks follow cutTo directly. Cut and join share the bar on the join panel; divide has
 * its own.
 */
#include "AnalysisGate.h"
#include "FolderSnapshot.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "SampleCut.h"
#include "ThrowingWrites.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "commands/SurgeryCommands.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3FrameIndex.h"
#include "player/CutMarkSamples.h"
#include "player/Player.h"
#include "surgery/CopyRunner.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <sys/stat.h>

Q_DECLARE_METATYPE(SimulatedMediaService::State)

// The cut, divide and join commands as the user meets them: through the buttons of the real
// window, on real files, with the pickers answered and every message recorded.
class TestSurgeryCommands : public QObject
{
    Q_OBJECT

    // The window, its simulated player and a folder of files made for one test.
    struct Rig : WindowRig
    {
        // A member of the derived struct is destroyed before its base, so the folder and its files
        // are removed while the window still exists.
        QTemporaryDir dir;

        // Only builds the name; nothing is created, so it also serves for targets that must not
        // exist yet.
        QString path(const QString& name) const { return dir.filePath(name); }
        QStringList messages() const { return prompts.messageSummaries(); }
        // Records the folder as it is now. In changesTo, "+name" stands for a file that is new and
        // "~name" for one whose content changed; an empty list means that the command left the
        // folder alone.
        FolderSnapshot snapshot() const { return FolderSnapshot(dir.path()); }

        // Fills the file with patterned data that is no MP3 audio, so cuts and joins of it go by
        // bytes and not by frames. Another seed gives other bytes, which lets a test tell the two
        // files of a join apart; a size of 0 makes an empty file.
        QString makeFile(const QString& name, qint64 size, quint64 seed = 1)
        {
            writeFile(path(name), patternBytes(size, seed));
            return path(name);
        }
        // An MP3 file that plays 200.17 s: a stream of 2.53 s, 79 times back to back.
        QString makeLongMp3(const QString& name)
        {
            writeFile(path(name), longMp3());
            return path(name);
        }
        // The file, as long as the player is told it plays, added to the playlist and playing.
        void play(const QString& file, qint64 lengthMs)
        {
            // The player must know the file before it is added and played. The length is whatever
            // the test says and need not fit the content: a file of 1000 bytes may play for 62 s.
            media.addFile(file, lengthMs);
            drive::addAndPlay(window, prompts, file);
        }
        // Both ends are in seconds, and fractions are allowed.
        void mark(float from, float to) { drive::markCut(window, from, to); }
        // An empty target stands for a save picker that the user cancels.
        void cutTo(const QString& target) { drive::cutTo(window, prompts, target); }
        // Activates the window with one panel showing, so that focus moves can be seen.
        void showActive(const char* panel)
        {
            // QVERIFY returns from this helper only. If the window does not become active, the
            // failure is recorded and the calling test runs on without the panel being shown.
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            drive::showPanel(window, panel);
        }
    };

    // Gives the same bytes at each call, so a test can still compute with file 1's old content
    // after a join has replaced the file.
    static QByteArray longMp3()
    {
        return readFile(fixturePath("tone440-cbr128-frames-only.mp3")).repeated(79);
    }

    // The tests compare messages character by character, so these texts must match the window's
    // wording exactly. They are inline because a static QString member could not otherwise be
    // initialised inside the class.
    static const inline QString Saved = "Part of music has been saved successfully";
    static const inline QString Divided = "Your file has been divided successfully";
    // The closing message's line for a replaced file.
    static const inline QString InTrash = "\nThe earlier \"%1\" is in the trash.";
    static const inline QString AnotherCopyRuns =
        "Another cut, divide or join is still running. Try again when it has finished.";

private slots:
    // QTest pairs a slot with the slot of the same name ending in _data and runs it once for each
    // row that one adds. Both must be declared under private slots to be found.
    void cutChecksComeBeforeTheSaveDialog_data();
    void cutChecksComeBeforeTheSaveDialog();
    void anEmptyFileIsRefusedBeforeTheSaveDialog();
    void cancelledSaveDialogWritesNothing();
    void anMp3IsCutFromFrameToFrame_data();
    void anMp3IsCutFromFrameToFrame();
    void cutSavesTheMarkedBytes_data();
    void cutSavesTheMarkedBytes();
    void markSetWhilePlayingIsCutByWholeSeconds();
    void aMarkBeyondEvery64BitPositionIsTooBigToCut();
    void aTwentyMillionByteFileCutsPast108Seconds();

    void divideRefusesCountsThatMakeNoParts_data();
    void divideRefusesCountsThatMakeNoParts();
    void divideChecksSourceBeforeFolder_data();
    void divideChecksSourceBeforeFolder();
    void cancelledFolderPickerEmptiesTheFolderBox();
    void divideRoundsTheCount_data();
    void divideRoundsTheCount();
    void fortyThousandPartsWriteNothing();
    void aFolderDeletedAfterItWasPicked();

    void joinChecksFile1BeforeFile2_data();
    void joinChecksFile1BeforeFile2();
    void eachModeJoinsAndReports_data();
    void eachModeJoinsAndReports();
    void insertTimeOutOfRealTime_data();
    void insertTimeOutOfRealTime();
    void middleModeUsesFile1sOwnLengthWhileThePlayerHoldsAnother();
    void middleModeChecksTheTimeOnceFile1sLengthIsKnown();
    void aJoinThatFailsLeavesFile1AsItWas();
    void aJoinOfTwoFormatsIsAnError();
    void insertModeEnablesTheTimeBoxes_data();
    void insertModeEnablesTheTimeBoxes();

    void cutMarkButtons_data();
    void cutMarkButtons();
    void browseButtonsFillTheirBoxes_data();
    void browseButtonsFillTheirBoxes();

    void nothingEmptyIsCalledSuccess_data();
    void nothingEmptyIsCalledSuccess();
    void noSecondCommandStartsWhileACopyRuns();
    void aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut_data();
    void aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut();
    void closingDuringACopyWaitsForIt();
    void anythingThrownOnTheCopyThreadIsOneMessageAndTheWindowGoesOn();
    void theWindowRunsOnDuringABigCopy_data();
    void theWindowRunsOnDuringABigCopy();
};

// ---- cut ----

void TestSurgeryCommands::cutChecksComeBeforeTheSaveDialog_data()
{
    QTest::addColumn<bool>("played");
    QTest::addColumn<QString>("presses"); // S: start button, E: end button
    QTest::addColumn<bool>("playedAgain");
    QTest::addColumn<QString>("message");

    const QString noMark = "Please specify cut mark";
    // Neither condition is met here, and the message is about the mark, so the mark is checked
    // before the player. The row with both buttons pressed and nothing played gets past the mark
    // and reaches the second message.
    QTest::newRow("nothing played, no mark") << false << "" << false << noMark;
    QTest::newRow("played, no mark") << true << "" << false << noMark;
    QTest::newRow("only the end pressed") << true << "E" << false << noMark;
    QTest::newRow("marked, nothing played")
        << false << "SE" << false << "Please play your mp3 first";
    // Starting to play again takes the finished mark away, so the cut is refused as if none had
    // been set.
    QTest::newRow("marked, then a new start of play") << true << "SE" << true << noMark;
}

// A target name is ready for the picker in all rows, but the refusal has to come first. The empty
// list of save requests proves that the user was not asked for a name in vain.
void TestSurgeryCommands::cutChecksComeBeforeTheSaveDialog()
{
    QFETCH(bool, played);
    QFETCH(QString, presses);
    QFETCH(bool, playedAgain);
    QFETCH(QString, message);

    Rig rig;
    const QString song = rig.makeFile("song.mp3", 4000000);
    if (played)
        rig.play(song, 200500);
    // S maps to button 0 and any other letter to button 1, so the presses come in the order in
    // which the row spells them.
    for (QChar press : presses)
        rig.cut().optClipMark[press == u'S' ? 0 : 1]->click();
    if (playedAgain)
        rig.cut().Play->click();
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{errorBox(message)});
    QVERIFY(rig.prompts.saveRequests().isEmpty());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

// In the words of varnosk-cli, before a name is asked for that could not be used.
void TestSurgeryCommands::anEmptyFileIsRefusedBeforeTheSaveDialog()
{
    Rig rig;
    const QString song = rig.makeFile("empty.mp3", 0);
    // The player is told a length of 0 as well, and both buttons are pressed so that an unpressed
    // mark button cannot be the reason for the refusal.
    rig.play(song, 0);
    rig.cut().optClipMark[0]->click();
    rig.cut().optClipMark[1]->click();
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    // One message that names the file and the reason, in place of the one about the cut mark.
    QCOMPARE(rig.messages(),
             QStringList{errorBox(
                 QString("Cannot tell how long \"%1\" plays: The file is empty.").arg(song))});
    QVERIFY(rig.prompts.saveRequests().isEmpty());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

// Cancelling is no error: no message, no file, and the bar goes back to zero. The one request that
// was made is then checked for what the picker was asked to do.
void TestSurgeryCommands::cancelledSaveDialogWritesNothing()
{
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 4000000), 200500);
    rig.mark(10, 20);
    // Puts the bar at a value other than zero, so that the reset is visible afterwards.
    rig.join().Progress->setValue(40);
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(QString());

    QCOMPARE(rig.messages(), QStringList());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QCOMPARE(rig.prompts.saveRequests().size(), 1);
    const FilePickerRequest& request = rig.prompts.saveRequests().first();
    QCOMPARE(request.owner, &rig.window);
    // The target may be a new file, so it need not exist, but replacing an existing one has to be
    // confirmed in the picker.
    QVERIFY(request.overwritePrompt);
    QVERIFY(!request.fileMustExist);
    QVERIFY(!request.multipleSelection);
    // Both cases of the letters are spelled out, so .MP3 files match even where the pattern is
    // case sensitive.
    QCOMPARE(request.nameFilters, QStringList{"Mp3 File (*.[mM][pP]3)"});
}

// An MP3 is cut from the frame that holds the mark's start to the frame that holds its end (a
// frame is 26.1 ms here); a mark shorter than one frame holds none whole and is refused before
// a name is asked for.
void TestSurgeryCommands::anMp3IsCutFromFrameToFrame_data()
{
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<bool>("refused");
    // Any mark that holds a sample is cut, to the sample.
    QTest::newRow("10 ms") << 10.5f << 10.51f << false;
    // At 44,100 Hz a frame of 1152 samples lasts 26.1 ms. The 10 ms mark holds about 441 samples
    // and this one about 1102, both less than a frame, and both are still cut.
    QTest::newRow("25 ms, just short of a frame") << 10.5f << 10.525f << false;
    QTest::newRow("27 ms, a frame and a little") << 10.5f << 10.527f << false;
    QTest::newRow("2.3 s") << 10.5f << 12.8f << false;
}

void TestSurgeryCommands::anMp3IsCutFromFrameToFrame()
{
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(bool, refused);
    Rig rig;
    const QString song = rig.makeLongMp3("song.mp3");
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(song);
    // The player is told the length that the frame index finds, so the mark's seconds and the
    // file's audio agree.
    rig.play(song, index.lengthMs());
    rig.mark(from, to);
    // The window tells before the picker once the file's analysis has ended.
    Mp3Analyses::shared().of(song)->index();
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    if (refused) {
        QCOMPARE(
            rig.messages(),
            QStringList{errorBox(
                QString("Cannot cut \"%1\": the mark holds no whole frame of audio.").arg(song))});
        QVERIFY(rig.prompts.saveRequests().isEmpty());
        QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
        return;
    }
    QCOMPARE(rig.messages(), QStringList{finishBox(Saved)});
    // The expected bytes are built from the sample positions that the window holds, not from the
    // row's seconds, so rounding on the way from seconds to samples cannot make the comparison
    // fail.
    const CutMarkSamples& marks = rig.window.cutMarks();
    QCOMPARE(readFile(rig.path("part.mp3")), sampleCutBytes(song, marks.start(), marks.end()));
}

void TestSurgeryCommands::cutSavesTheMarkedBytes_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<qint64>("startByte");
    QTest::addColumn<qint64>("size");

    // Length and marks are taken in whole seconds: 4,000,000 bytes over 200 s are 20,000 bytes a
    // second. Second 10 starts at byte 200,000 and second 20 at byte 400,000, which is left out,
    // so 200,000 bytes remain.
    QTest::newRow("10.7 s to 20.2 s of 4,000,000 bytes playing 200.5 s")
        << qint64(4000000) << qint64(200500) << 10.7f << 20.2f << qint64(200000) << qint64(200000);
    // Positions count from 1, so 0 s becomes byte 1 and not byte 0. The end, 30 x 20,000 =
    // 600,000, is left out, which gives 599,999 bytes, one less than 30 full seconds.
    QTest::newRow("0 s to 30 s starts at the first byte")
        << qint64(4000000) << qint64(200500) << 0.0f << 30.0f << qint64(1) << qint64(599999);
    // 100,000 bytes a second: from 1,000,000 up to but not including 4,500,000.
    QTest::newRow("three chunks and a rest") << qint64(10000000) << qint64(100000) << 10.0f << 45.0f
                                             << qint64(1000000) << qint64(3500000);
}

void TestSurgeryCommands::cutSavesTheMarkedBytes()
{
    QFETCH(qint64, fileSize);
    QFETCH(qint64, lengthMs);
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(qint64, startByte);
    QFETCH(qint64, size);

    Rig rig;
    const QString song = rig.makeFile("song.mp3", fileSize);
    rig.play(song, lengthMs);
    rig.mark(from, to);
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{finishBox(Saved)});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"+part.mp3"});
    // The row's start counts from 1 and mid counts from 0, hence the minus one.
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(fileSize).mid(startByte - 1, size));
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

// Follows the mark through real presses during playback: the seek line keeps the exact
// milliseconds, while the cut of plain data drops them.
void TestSurgeryCommands::markSetWhilePlayingIsCutByWholeSeconds()
{
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 4000000), 200500);
    Player& player = rig.window.playerController();
    // Moving the simulated player is not enough by itself; the window takes over the new position
    // at the next Tick.
    const auto playTo = [&](qint64 ms) {
        rig.media.setPosition(ms);
        player.Tick();
    };
    playTo(30400);
    rig.cut().optClipMark[0]->click();
    playTo(50000);
    // The end is pressed at 75.9 s and playback then goes on to 90 s. The width of 45,500 ms is
    // 75,900 less 30,400, so the later playback no longer moves the mark.
    playTo(75900);
    rig.cut().optClipMark[1]->click();
    playTo(90000);
    // Shown where the presses were; data is cut by the whole seconds they lie in.
    QCOMPARE(rig.cut().Pos->ClipMarkLeft(), 30'400.0f);
    QCOMPARE(rig.cut().Pos->ClipMarkWidth(), 45'500.0f);

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{finishBox(Saved)});
    // 30 s and 75 s of 200 s in 4,000,000 bytes.
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(1499999).mid(600000 - 1));
}

void TestSurgeryCommands::aMarkBeyondEvery64BitPositionIsTooBigToCut()
{
    Rig rig;
    const QString song = rig.path("long.mp3");
    makeSparseFile(song, 20000000);
    rig.play(song, 200000);
    // A mark moved as far as a sample count goes: 2 x 10^14 s of 20,000,000 bytes is past any
    // 64-bit offset.
    rig.mark(10, 20);
    // The file has 100,000 bytes a second, so this end would lie near byte 2.1 x 10^19, while a
    // signed 64-bit number ends near 9.2 x 10^18. The mark is set normally first, so that the
    // start is an ordinary one and only the end is out of range.
    rig.window.cutMarks().setEdge(CutMarkSamples::Edge::End, std::numeric_limits<qint64>::max());
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{errorBox("The file is too big.Varnosk can not cut it\r\n"
                                                  "You can divide it to the smallest files and "
                                                  "try again.")});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

// Seconds times file size passes the 32-bit limit of about 2.147 x 10^9 at 107.4 s here: 110 x
// 20,000,000 is already 2.2 x 10^9. Marks beyond that point are right only if the position is
// worked out in a wider type.
void TestSurgeryCommands::aTwentyMillionByteFileCutsPast108Seconds()
{
    Rig rig;
    const QString song = rig.path("long.mp3");
    makeSparseFile(song, 20000000);
    // Marks at the edges of 110 s to 150 s of 200 s: bytes 11,000,000 to 14,999,999.
    writeAt(song, 10999999, "<");
    // The square brackets lie on the first and last byte of the mark, the angle brackets one byte
    // outside it. A cut shifted by a single byte would lose a bracket or pick up its neighbour.
    writeAt(song, 11000000, "[");
    writeAt(song, 14999999, "]");
    writeAt(song, 15000000, ">");
    rig.play(song, 200000);
    rig.mark(110, 150);

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{finishBox(Saved)});
    const QByteArray part = readFile(rig.path("part.mp3"));
    // 40 s at 100,000 bytes a second.
    QCOMPARE(part.size(), 4000000);
    QCOMPARE(part.front(), '[');
    QCOMPARE(part.back(), ']');
    QCOMPARE(part, readAt(song, 11000000, 4000000));
}

// ---- divide ----

void TestSurgeryCommands::divideRefusesCountsThatMakeNoParts_data()
{
    QTest::addColumn<QString>("count");
    // "abc" and the empty text count as 0, and 0.4 rounds down to it. 0.5 lies halfway and goes to
    // the even number, which is also 0, just as 2.5 becomes 2 in the rounding test.
    for (const char* count : {"abc", "0", "-3", "0.4", "0.5", ""})
        QTest::newRow(count) << QString(count);
}

// After the refusal the user can type at once: the count box is emptied and has the focus.
void TestSurgeryCommands::divideRefusesCountsThatMakeNoParts()
{
    QFETCH(QString, count);
    Rig rig;
    // Focus can only be observed in an active window with the box's panel showing.
    rig.showActive("cmdDivide");
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", 1000), rig.dir.path());
    rig.divide().txtNumDivide->setText(count);
    // Takes the focus away from the count box, so that finding it there later proves that the
    // refusal moved it.
    rig.divide().fltDivide->setFocus();
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();

    QCOMPARE(rig.messages(), QStringList{errorBox("Please inter divide number")});
    QCOMPARE(rig.divide().txtNumDivide->text(), QString());
    QCOMPARE(QApplication::focusWidget(), rig.divide().txtNumDivide);
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestSurgeryCommands::divideChecksSourceBeforeFolder_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("message");
    const QString noSource = "Please specify source mp3 file name";
    QTest::newRow("neither") << false << false << noSource;
    QTest::newRow("folder only") << false << true << noSource;
    QTest::newRow("source only") << true << false << "Please specify destination directory";
}

// Fills none or one of the two boxes and expects a single message, the source being asked for
// first. The count keeps its initial 2.
void TestSurgeryCommands::divideChecksSourceBeforeFolder()
{
    QFETCH(bool, source);
    QFETCH(bool, folder);
    QFETCH(QString, message);
    Rig rig;
    const QString song = rig.makeFile("song.mp3", 1000);
    if (source)
        rig.divide().txtSourcediv->setText(song);
    if (folder)
        rig.divide().txtDir->setText(rig.dir.path());
    rig.divide().ProgressBar1->setValue(40);
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();

    QCOMPARE(rig.messages(), QStringList{errorBox(message)});
    QCOMPARE(rig.divide().txtNumDivide->text(), QString("2"));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    // Refused before the bar is reset.
    QCOMPARE(rig.divide().ProgressBar1->Value(), 40.0f);
}

// A cancelled folder picker clears the box, unlike the file pickers, which keep what their boxes
// held. The next divide therefore asks for a folder and does not write into the earlier one.
void TestSurgeryCommands::cancelledFolderPickerEmptiesTheFolderBox()
{
    Rig rig;
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", 1000), rig.dir.path());
    QCOMPARE(rig.divide().txtDir->text(), rig.dir.path());

    // No further answer has been queued, so this picker counts as cancelled.
    rig.divide().fltBrowse1->click();
    QCOMPARE(rig.divide().txtDir->text(), QString());
    // One request came from pickDivide and one from the cancelled click.
    QCOMPARE(rig.prompts.folderRequests().size(), 2);
    QCOMPARE(rig.prompts.folderRequests().last().owner, &rig.window);

    rig.divide().fltDivide->click();
    QCOMPARE(rig.messages(), QStringList{errorBox("Please specify destination directory")});
}

void TestSurgeryCommands::divideRoundsTheCount_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("parts");
    QTest::addColumn<float>("firstStep");
    // A count halfway between two whole numbers goes to the even one: 2.5 gives 2 parts and 3.5
    // gives 4. Each part is an equal step on the bar, so the first one shows 100 / 2 = 50 or 100 /
    // 4 = 25.
    QTest::newRow("2.5 is 2") << "2.5" << 2 << 50.0f;
    QTest::newRow("3.5 is 4") << "3.5" << 4 << 25.0f;
    // The number at the front of the text counts and the rest is ignored. 100 / 7 is 14.28, and
    // the bar shows it without the fraction.
    QTest::newRow("7 parts is 7") << "7 parts" << 7 << 14.0f;
}

void TestSurgeryCommands::divideRoundsTheCount()
{
    QFETCH(QString, count);
    QFETCH(int, parts);
    QFETCH(float, firstStep);
    // Not divisible by 2, 4 or 7, so the last part has to be longer. Seven parts make six of
    // 142,857 bytes and a last one of 142,861.
    constexpr qint64 Size = 1000003;
    Rig rig;
    const QString folder = rig.path("parts");
    QVERIFY(QDir().mkdir(folder));
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", Size), folder);
    rig.divide().txtNumDivide->setText(count);
    bool shownWhileCopying = false;
    // Values that the bar cannot show, so the test fails if the callback below never runs.
    float valueAfterFirstPart = -1;
    double filledAfterFirstPart = -1;
    // Called while the divide is still running. It writes to locals by reference, so awaitCopy has
    // to return before the test leaves this scope.
    drive::atFirstProgress(rig.window, [&] {
        shownWhileCopying = !rig.divide().ProgressBar1->isHidden();
        valueAfterFirstPart = rig.divide().ProgressBar1->Value();
        filledAfterFirstPart = rig.divide().ProgressBar1->filledFraction();
    });

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{finishBox(Divided)});
    const QByteArray source = patternBytes(Size);
    const qint64 partSize = Size / parts;
    QStringList expected;
    // Expected parts are numbered from 1, while offsets into the source start at 0.
    for (int part = 1; part <= parts; ++part) {
        const QString name = QString("Varnosk%1.mp3").arg(part);
        expected.append(name);
        // The last part runs to the end of the source.
        QCOMPARE(readFile(folder + "/" + name),
                 source.mid((part - 1) * partSize, part < parts ? partSize : -1));
    }
    expected.sort();
    // Compares the whole list, so a part too many fails the test as well as one too few.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    QVERIFY(shownWhileCopying);
    QCOMPARE(valueAfterFirstPart, firstStep);
    QCOMPARE(filledAfterFirstPart, double(firstStep) / 100);
    QCOMPARE(rig.divide().ProgressBar1->Value(), 0.0f);
    QVERIFY(rig.divide().ProgressBar1->isHidden());
}

// The file has 100,000 bytes, enough for 40,000 parts of 2 bytes, so the refusal comes from the
// limit on the number of parts and not from the file's size.
void TestSurgeryCommands::fortyThousandPartsWriteNothing()
{
    Rig rig;
    const QString song = rig.makeFile("song.mp3", 100000);
    drive::pickDivide(rig.window, rig.prompts, song, rig.dir.path());
    rig.divide().txtNumDivide->setText("40000");
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(),
             QStringList{errorBox(
                 QString("Cannot divide \"%1\" into 40000 parts: at most 32767 parts are possible.")
                     .arg(song))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.divide().ProgressBar1->Value(), 0.0f);
}

void TestSurgeryCommands::aFolderDeletedAfterItWasPicked()
{
    Rig rig;
    const QString folder = rig.path("gone");
    QVERIFY(QDir().mkdir(folder));
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("song.mp3", 3000000), folder);
    // The folder box still holds the path, so the form looks complete. The missing folder shows up
    // at the first part, whose name the message gives.
    QVERIFY(QDir().rmdir(folder));
    const FolderSnapshot before = rig.snapshot();

    rig.divide().fltDivide->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(
        rig.messages(),
        QStringList{errorBox(
            QString("Cannot write \"%1/Varnosk1.mp3\": its folder does not exist.").arg(folder))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.divide().ProgressBar1->Value(), 0.0f);
    // The bar must also be put away when the divide fails.
    QVERIFY(rig.divide().ProgressBar1->isHidden());
}

// ---- join ----

void TestSurgeryCommands::joinChecksFile1BeforeFile2_data()
{
    QTest::addColumn<bool>("file1");
    QTest::addColumn<bool>("file2");
    QTest::addColumn<QString>("message");
    const QString noFile1 = "Please specify original mp3 file name";
    QTest::newRow("neither") << false << false << noFile1;
    QTest::newRow("file 2 only") << false << true << noFile1;
    QTest::newRow("file 1 only") << true << false << "Please specify attachment file name";
}

void TestSurgeryCommands::joinChecksFile1BeforeFile2()
{
    QFETCH(bool, file1);
    QFETCH(bool, file2);
    QFETCH(QString, message);
    Rig rig;
    if (file1)
        rig.join().txtSource->setText(rig.makeFile("one.mp3", 300));
    if (file2)
        rig.join().txtDest->setText(rig.makeFile("two.mp3", 200, 2));
    // Unlike a refused divide, which leaves its bar as it was, a refused join sets the bar back to
    // zero.
    rig.join().Progress->setValue(40);
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();

    QCOMPARE(rig.messages(), QStringList{errorBox(message)});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
}

void TestSurgeryCommands::eachModeJoinsAndReports_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<qint64>("atMs"); // the middle mode's insert time
    QTest::addColumn<QString>("message");

    const QString middling = "File has been attached as a middling successfully";
    QTest::newRow("start") << 0 << "00"
                           << "00" << qint64(0)
                           << "File has been attached as a begining successfully";
    QTest::newRow("end") << 1 << "00"
                         << "00" << qint64(0) << "File has been attached as a ending successfully";
    // File 1 plays for 200.17 s.
    QTest::newRow("middle at 1:40") << 2 << "1"
                                    << "40" << qint64(100000) << middling;
    // 3:20 is 200 s, just inside the 200.17 s that the file plays; 3:21 is refused in the insert
    // time test.
    QTest::newRow("middle at the last whole second") << 2 << "3"
                                                     << "20" << qint64(200000) << middling;
    // Minutes that are no number count as 0, so this is 0:30. The next row reaches the same 30 s
    // by half a minute and an empty seconds box.
    QTest::newRow("minutes abc, 30 s") << 2 << "abc"
                                       << "30" << qint64(30000) << middling;
    QTest::newRow("half a minute") << 2 << "0.5"
                                   << "" << qint64(30000) << middling;
}

// Inserts file 2 into file 1 in place and rebuilds the expected content from file 1's old bytes,
// which have to be read before the click.
void TestSurgeryCommands::eachModeJoinsAndReports()
{
    QFETCH(int, mode);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(qint64, atMs);
    QFETCH(QString, message);

    Rig rig;
    // The middle mode needs file 1's length, which only a file that plays has.
    const QString file1 = mode == 2 ? rig.makeLongMp3("one.mp3") : rig.makeFile("one.mp3", 300);
    const QByteArray old = readFile(file1);
    const QString file2 = rig.makeFile("two.mp3", 200, 2);
    drive::pickJoin(rig.window, rig.prompts, file1, file2);
    rig.join().optMerge[mode]->click();
    // The insert time is typed on the divide panel, though the join is what reads it. The text is
    // set in all modes, but matters only in the middle one.
    rig.divide().txtTime[0]->setText(minutes);
    rig.divide().txtTime[1]->setText(seconds);
    bool shownWhileCopying = false;
    // The bar is hidden again by the time the copy has ended, so its visibility has to be noted
    // during the copy.
    drive::atFirstProgress(rig.window,
                           [&] { shownWhileCopying = !rig.join().Progress->isHidden(); });
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{finishBox(message + InTrash.arg("one.mp3"))});
    // The number of old bytes in front of the inserted file: none at the start, all of them at the
    // end, and otherwise the position that file 1's frame index gives for the time. With 300 old
    // bytes and mode 1 the head is 300 and nothing follows the insert.
    const qint64 head = mode == 0   ? 0
                        : mode == 1 ? old.size()
                                    : Mp3FrameIndex::ofBytes(old).byteAtMs(atMs);
    QCOMPARE(readFile(file1), old.left(head) + patternBytes(200, 2) + old.mid(head));
    // File 1 is the only change in the folder: file 2 stays as it was and no temporary file
    // remains.
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"~one.mp3"});
    QVERIFY(shownWhileCopying);
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

void TestSurgeryCommands::insertTimeOutOfRealTime_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    // A time that fits no file is refused before file 1's length is asked for; none stops the
    // player, which plays another file.
    QTest::newRow("0:00") << "0"
                          << "0";
    QTest::newRow("nothing typed") << ""
                                   << "";
    QTest::newRow("-1 min") << "-1"
                            << "30";
    QTest::newRow("-3 s") << "1"
                          << "-3";
    // 201 s is a plausible time by itself, but more than file 1's 200.17 s, so this row can only
    // be refused once that length is known.
    QTest::newRow("1 s beyond 200 s") << "3"
                                      << "21";
}

// All rows have to end the same way, whether the time is refused at once or only against file 1's
// length: one message, both time boxes emptied, no file changed and the player still playing.
void TestSurgeryCommands::insertTimeOutOfRealTime()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    Rig rig;
    // A different file plays for 62 s, so the test can show that the refusal leaves playback
    // alone.
    rig.play(rig.makeFile("other.mp3", 1000, 3), 62000);
    rig.showActive("cmdJoin");
    const QString file1 = rig.makeLongMp3("one.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    rig.join().optMerge[2]->click();
    rig.divide().txtTime[0]->setText(minutes);
    rig.divide().txtTime[1]->setText(seconds);
    // Moves the focus off the time boxes, so that the last check sees a move made by the refusal.
    rig.join().fltMerge->setFocus();
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    // The row beyond the end is refused from the copy thread, so its message may not have arrived
    // when the click returns.
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{errorBox("out of real time")});
    QCOMPARE(rig.divide().txtTime[0]->text(), QString());
    QCOMPARE(rig.divide().txtTime[1]->text(), QString());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.media.state(), SimulatedMediaService::State::Playing);
    // The box is on the divide panel; it has the focus as soon as that panel shows.
    drive::showPanel(rig.window, "cmdDivide");
    QCOMPARE(QApplication::focusWidget(), rig.divide().txtTime[0]);
}

// The insert time is measured against file 1 even though the player holds a shorter file. Using
// the player's 62 s would refuse the 100 s typed here.
void TestSurgeryCommands::middleModeUsesFile1sOwnLengthWhileThePlayerHoldsAnother()
{
    Rig rig;
    rig.play(rig.makeFile("other.mp3", 1000, 3), 62000);
    const QString file1 = rig.makeLongMp3("one.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    rig.join().optMerge[2]->click();
    // 100 s: beyond the 62 s of the file that plays, within the 200 s of file 1.
    rig.divide().txtTime[0]->setText("1");
    rig.divide().txtTime[1]->setText("40");

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(),
             QStringList{finishBox("File has been attached as a middling successfully" +
                                   InTrash.arg("one.mp3"))});
    // File 1 has been replaced by now, so its old content is made anew.
    const QByteArray old = longMp3();
    const qint64 head = Mp3FrameIndex::ofBytes(old).byteAtMs(100000);
    QCOMPARE(readFile(file1), old.left(head) + patternBytes(200, 2) + old.mid(head));
    // File 1's length came from its analysis: no channel opened it, and the player plays on.
    QVERIFY(!rig.media.commands().contains("Open \"" + file1 + "\" Alias CurrMp3"));
    QCOMPARE(rig.media.state(), SimulatedMediaService::State::Playing);
}

// Pressed while file 1's analysis still runs, the join waits for it on the copy thread, and a time
// beyond file 1's end is refused then, before anything is written.
void TestSurgeryCommands::middleModeChecksTheTimeOnceFile1sLengthIsKnown()
{
    Rig rig;
    // Set up before file 1 is made and picked, so that its analysis cannot end before the click.
    AnalysisGate gate;
    const QString file1 = rig.makeLongMp3("one.mp3");
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    rig.join().optMerge[2]->click();
    rig.divide().txtTime[0]->setText("3");
    rig.divide().txtTime[1]->setText("21");
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    // The click has returned with the copy under way, the bar showing and no message yet: the
    // waiting is done off the window's thread and the time has not been judged.
    QVERIFY(rig.window.surgery().copyRunning());
    QVERIFY(!rig.join().Progress->isHidden());
    QCOMPARE(rig.messages(), QStringList());
    // Must come before awaitCopy, since the copy is waiting for the analysis that the gate holds
    // back.
    gate.release();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(), QStringList{errorBox("out of real time")});
    QCOMPARE(rig.divide().txtTime[0]->text(), QString());
    QCOMPARE(rig.divide().txtTime[1]->text(), QString());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

// Makes a join fail because no file can be created in file 1's folder, and checks that file 1
// keeps its bytes and that no temporary file stays behind.
void TestSurgeryCommands::aJoinThatFailsLeavesFile1AsItWas()
{
    Rig rig;
    const QString folder = rig.path("locked");
    QVERIFY(QDir().mkdir(folder));
    const QString file1 = folder + "/one.mp3";
    writeFile(file1, patternBytes(300));
    // A temporary directory is created for its owner alone, so it is opened for the ordinary user
    // to pass through. File 1 itself is made writable and its folder is not, which leaves the
    // folder as the one obstacle.
    QVERIFY(::chmod(QFile::encodeName(rig.dir.path()), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file1), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder), 0555) == 0);
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    const FolderSnapshot before = rig.snapshot();
    // The ordinary user has no trash in the test's home: Yes lets the join go on to the folder.
    rig.prompts.answerYesNo(true);
    {
        // The mode bits do not bind a superuser, so the rights are given up for this block. The
        // wait belongs inside it, because the copy must still be running without those rights.
        UnprivilegedScope ordinaryUser;
        rig.join().fltMerge->click();
        drive::awaitCopy(rig.window);
    }

    QCOMPARE(rig.prompts.messages().size(), 1);
    const ShownMessage& shown = rig.prompts.messages().first();
    QCOMPARE(shown.title, QString("Error"));
    QCOMPARE(shown.icon, MessageIcon::Error);
    // Refused for want of permission, so the message says so and not that the file is in use.
    QVERIFY2(shown.text.startsWith(QString("Cannot create \"%1/.Varnosk-").arg(folder)),
             qPrintable(shown.text));
    // Only the beginning and the end of the message are compared, because the temporary file's
    // name has a middle part that the test cannot know.
    QVERIFY2(
        shown.text.endsWith(QString(".part\": permission denied. \"%1\" is unchanged.").arg(file1)),
        qPrintable(shown.text));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

// Frames of two formats in one stream make a file players stop in: refused, file 1 unchanged.
void TestSurgeryCommands::aJoinOfTwoFormatsIsAnError()
{
    Rig rig;
    const QString file1 = rig.path("one.mp3");
    const QString file2 = rig.path("two.mp3");
    writeFile(file1, readFile(fixturePath("tone440-cbr128-stereo.mp3")));
    writeFile(file2, readFile(fixturePath("tone1k-mono-22k.mp3")));
    drive::pickJoin(rig.window, rig.prompts, file1, file2);
    const FolderSnapshot before = rig.snapshot();

    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.prompts.messages().size(), 1);
    const ShownMessage& shown = rig.prompts.messages().first();
    QCOMPARE(shown.title, QString("Error"));
    QCOMPARE(shown.icon, MessageIcon::Error);
    // Each path appears twice. Passing both to one arg call fills them in a single pass, so a
    // percent sign in a path is not taken for a place to fill.
    QCOMPARE(shown.text,
             QString("Cannot join \"%2\" into \"%1\": \"%1\" is MPEG-1 Layer III, 44100 Hz, "
                     "stereo and \"%2\" is MPEG-2 Layer III, 22050 Hz, mono. Files joined must "
                     "share the sample rate and the number of channels.")
                 .arg(file1, file2));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestSurgeryCommands::insertModeEnablesTheTimeBoxes_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("start") << 0 << false;
    QTest::newRow("end") << 1 << false;
    QTest::newRow("middle") << 2 << true;
}

// The time boxes are usable in the middle mode alone. Switching modes changes whether they are
// enabled, not what was typed in them.
void TestSurgeryCommands::insertModeEnablesTheTimeBoxes()
{
    QFETCH(int, option);
    QFETCH(bool, enabled);
    Rig rig;
    const DividePanel& divide = rig.divide();
    // No option has been clicked yet: the boxes start enabled.
    QVERIFY(divide.txtTime[0]->isEnabled() && divide.txtTime[1]->isEnabled());
    divide.txtTime[0]->setText("07");
    divide.txtTime[1]->setText("08");
    // Goes to mode 0 before testing mode 2, and to mode 2 before the others, so the click under
    // test has to change the state and cannot pass by finding it right already.
    rig.join().optMerge[option == 2 ? 0 : 2]->click(); // the opposite state first

    rig.join().optMerge[option]->click();

    for (int i = 0; i < 2; ++i) {
        QCOMPARE(divide.txtTime[i]->isEnabled(), enabled);
        QCOMPARE(divide.Label2[i]->isEnabled(), enabled);
    }
    QCOMPARE(divide.txtTime[0]->text(), QString("07"));
    QCOMPARE(divide.txtTime[1]->text(), QString("08"));
    QVERIFY(rig.join().optMerge[option]->isChecked());
}

// ---- the buttons that feed the commands ----

void TestSurgeryCommands::cutMarkButtons_data()
{
    // Steps: a number of seconds plays the file on to there, S and E press the start and end
    // buttons, P starts the file again with Play. A mark that is hidden has no left and width to
    // check (-1).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("startChosen");
    QTest::addColumn<bool>("endChosen");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("width");

    QTest::newRow("window opens") << "" << false << false << false << -1.0f << -1.0f;
    // The start is pressed at 30 s and playback goes on to 75 s, so the open mark has grown to 45
    // s.
    QTest::newRow("start chosen: the mark follows playback")
        << "30 S 75" << true << false << true << 30'000.0f << 45'000.0f;
    QTest::newRow("both chosen: the mark stays")
        << "30 S 75 E 90" << true << true << true << 30'000.0f << 45'000.0f;
    // With both ends chosen, the start button begins a new mark where playback is, at 90 s. Both
    // buttons go back to unchosen, yet the mark follows playback to 100 s and is 10 s wide.
    QTest::newRow("start again: both cleared, the mark restarts")
        << "30 S 75 E 90 S 100" << false << false << true << 90'000.0f << 10'000.0f;
    // Playback went back from 30 s to 20 s, so the left edge moves there and the width is zero,
    // not negative.
    QTest::newRow("playback back before the start")
        << "30 S 20" << true << false << true << 20'000.0f << 0.0f;
    // The second press takes back the button's choice but not the mark: it stays at 30 s to 75 s
    // although playback has reached 100 s.
    QTest::newRow("end twice: white again, the mark stays")
        << "30 S 75 E 90 E 100" << true << false << true << 30'000.0f << 45'000.0f;
    QTest::newRow("end before start: no mark")
        << "30 E 75" << false << true << false << -1.0f << -1.0f;
    // The mark is hidden while both buttons still look chosen, so a button's looks do not tell
    // whether there is something to cut.
    QTest::newRow("a new start of play hides the mark")
        << "30 S 75 E P" << true << true << false << -1.0f << -1.0f;
}

// Plays the row's steps one after the other and then compares the buttons and the mark on the seek
// line, which can differ from each other.
void TestSurgeryCommands::cutMarkButtons()
{
    QFETCH(QString, steps);
    QFETCH(bool, startChosen);
    QFETCH(bool, endChosen);
    QFETCH(bool, visible);
    QFETCH(float, left);
    QFETCH(float, width);

    Rig rig;
    rig.play(rig.makeFile("song.mp3", 1000), 200500);
    const CutPanel& cut = rig.cut();
    // Skipping empty parts turns the empty row into no steps at all, where a plain split would
    // give one empty step.
    for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step == "S")
            cut.optClipMark[0]->click();
        else if (step == "E")
            cut.optClipMark[1]->click();
        else if (step == "P")
            cut.Play->click();
        else {
            // Steps are in seconds and the player counts in milliseconds. Tick then makes the
            // window read the new position, as its timer would during playback.
            rig.media.setPosition(step.toLongLong() * 1000);
            rig.window.playerController().Tick();
        }
    }

    QCOMPARE(cut.optClipMark[0]->BackColor(), startChosen ? 0x0080FFu : 0xFFFFFFu);
    QCOMPARE(cut.optClipMark[0]->Caption(), startChosen
                                                ? QString("Cut Start Point Has Been Selected")
                                                : QString("Select Cut Start Point"));
    QCOMPARE(cut.optClipMark[1]->BackColor(), endChosen ? 0x0080FFu : 0xFFFFFFu);
    QCOMPARE(cut.optClipMark[1]->Caption(), endChosen ? QString("Cut End Point Has Been Selected")
                                                      : QString("Select Cut End Point"));
    QCOMPARE(cut.Pos->ClipMarkVisible(), visible);
    // A hidden mark has no place to compare, so the row's -1 values are never used.
    if (visible) {
        QCOMPARE(cut.Pos->ClipMarkLeft(), left);
        QCOMPARE(cut.Pos->ClipMarkWidth(), width);
    }
}

void TestSurgeryCommands::browseButtonsFillTheirBoxes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::newRow("file 1 of the join") << "fltBrowse(0)"
                                        << "txtSource";
    QTest::newRow("file 2 of the join") << "fltBrowse(1)"
                                        << "txtDest";
    QTest::newRow("file to divide") << "fltBrowse3"
                                    << "txtSourcediv";
}

// Finds button and box by object name, so one test serves three pairs on two panels. The first
// click is answered with a file and the second finds no answer, which counts as cancelled and must
// keep the text.
void TestSurgeryCommands::browseButtonsFillTheirBoxes()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    Rig rig;
    auto* browse = rig.window.findChild<MorphButton*>(button);
    auto* field = rig.window.findChild<QLineEdit*>(box);
    QVERIFY(browse && field);
    const QString song = rig.makeFile("my song.mp3", 10);

    rig.prompts.answerOpen({song});
    browse->click();
    QCOMPARE(field->text(), song);

    browse->click(); // cancelled
    QCOMPARE(field->text(), song);

    // Both clicks opened a picker, the cancelled one too, and both requests have to ask for a
    // single file that exists.
    QCOMPARE(rig.prompts.openRequests().size(), 2);
    for (const FilePickerRequest& request : rig.prompts.openRequests()) {
        QCOMPARE(request.owner, &rig.window);
        QVERIFY(request.fileMustExist);
        QVERIFY(!request.multipleSelection);
    }
}

// ---- one copy at a time ----

// ---- refusals of what would give an empty file ----

void TestSurgeryCommands::nothingEmptyIsCalledSuccess_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("file1"); // the played, divided or first joined file
    QTest::addColumn<QString>("file2");
    QTest::addColumn<QString>("setting"); // the mark, the count or the insert time
    QTest::addColumn<QString>("message");
    const QString steps = fixturePath("steps/steps-cbr128.mp3");
    // Both ends lie within second 12, so in whole seconds the mark runs from 12 to 12 and holds
    // nothing.
    QTest::newRow("cut: a mark inside one second")
        << "cut"
        << "song.mp3"
        << ""
        << "12.2-12.8"
        << "Cannot cut \"FILE1\": the mark is shorter than one second.";
    QTest::newRow("cut: an empty file")
        << "cut"
        << "empty.mp3"
        << ""
        << "10-20"
        << "Cannot tell how long \"FILE1\" plays: The file is empty.";
    QTest::newRow("divide: an empty file") << "divide"
                                           << "empty.mp3"
                                           << ""
                                           << "2"
                                           << "Cannot divide \"FILE1\": the file is empty.";
    // At least one byte is needed for a part, so 1000 bytes cannot make 2000 parts.
    QTest::newRow("divide: more parts than bytes")
        << "divide"
        << "small.mp3"
        << ""
        << "2000"
        << "Cannot divide \"FILE1\" into 2000 parts: it holds only 1000 bytes.";
    // This file holds audio, so the limit is its 155 frames and not its bytes, of which there are
    // far more than 200.
    QTest::newRow("divide: more parts than frames")
        << "divide" << steps << ""
        << "200"
        << "Cannot divide \"FILE1\" into 200 parts: it holds only 155 frames of audio.";
    // For a join the job is the number of the mode button: 0 start, 1 end, 2 middle.
    QTest::newRow("join at start: an empty file 1") << "0"
                                                    << "empty.mp3"
                                                    << "song.mp3"
                                                    << ""
                                                    << "Cannot join \"FILE1\": the file is empty.";
    QTest::newRow("join at end: an empty file 2") << "1"
                                                  << "song.mp3"
                                                  << "empty.mp3"
                                                  << ""
                                                  << "Cannot join \"FILE2\": the file is empty.";
    QTest::newRow("join in the middle: an empty file 1")
        << "2"
        << "empty.mp3"
        << "song.mp3"
        << "0:10"
        << "Cannot join \"FILE1\": the file is empty.";
    // File 1's length, which the middle mode reads first, comes from what plays in it.
    QTest::newRow("join in the middle: an empty file 2")
        << "2"
        << "long.mp3"
        << "empty.mp3"
        << "0:10"
        << "Cannot join \"FILE2\": the file is empty.";
}

// Runs the three commands on input that would leave an empty file or part. All must end in one
// error, with an unchanged folder, an empty parts folder and the bar at zero and hidden.
void TestSurgeryCommands::nothingEmptyIsCalledSuccess()
{
    QFETCH(QString, job);
    QFETCH(QString, file1);
    QFETCH(QString, file2);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    Rig rig;
    rig.makeFile("song.mp3", 4000000);
    rig.makeFile("empty.mp3", 0);
    rig.makeFile("small.mp3", 1000);
    rig.makeLongMp3("long.mp3");
    // filePath returns an absolute name unchanged, so a row can name a fixture outside the folder
    // as well as a file made here.
    const QString path1 = QDir(rig.dir.path()).filePath(file1);
    const QString path2 = QDir(rig.dir.path()).filePath(file2);
    const QString folder = rig.path("parts");
    QVERIFY(QDir().mkdir(folder));
    const FolderSnapshot before = rig.snapshot();

    ProgressBar* bar = nullptr;
    if (job == "cut") {
        rig.play(path1, 200500);
        const QStringList mark = setting.split('-');
        rig.mark(mark[0].toFloat(), mark[1].toFloat());
        rig.cutTo(rig.path("part.mp3"));
        // A cut shows its progress on the join panel's bar.
        bar = rig.join().Progress;
    } else if (job == "divide") {
        drive::pickDivide(rig.window, rig.prompts, path1, folder);
        rig.divide().txtNumDivide->setText(setting);
        rig.divide().fltDivide->click();
        bar = rig.divide().ProgressBar1;
    } else {
        rig.media.addFile(path1, 200999);
        drive::pickJoin(rig.window, rig.prompts, path1, path2);
        rig.join().optMerge[job.toInt()]->click();
        const QStringList time = setting.split(':');
        // value gives an empty text where the list is too short, so the rows without a time leave
        // the seconds box empty and do not read past the end.
        rig.divide().txtTime[0]->setText(time.value(0));
        rig.divide().txtTime[1]->setText(time.value(1));
        rig.join().fltMerge->click();
        bar = rig.join().Progress;
    }
    drive::awaitCopy(rig.window);

    QCOMPARE(rig.messages(),
             QStringList{errorBox(message.replace("FILE1", path1).replace("FILE2", path2))});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    // Hidden entries are listed too, since a temporary file that was left behind could start with
    // a dot.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(bar->Value(), 0.0f);
    QVERIFY(bar->isHidden());
}

// Presses all three command buttons in the middle of a cut. The presses are refused in turn, and
// the running cut ends as if nothing had happened.
void TestSurgeryCommands::noSecondCommandStartsWhileACopyRuns()
{
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 10000000), 100000);
    rig.mark(10, 45);
    const QString file1 = rig.makeFile("one.mp3", 300);
    // Both forms are filled in before the cut starts, so the refusals cannot come from a missing
    // file name.
    drive::pickJoin(rig.window, rig.prompts, file1, rig.makeFile("two.mp3", 200, 2));
    drive::pickDivide(rig.window, rig.prompts, file1, rig.dir.path());
    bool shownWhileCopying = false;
    float valueAfterFirstChunk = -1;
    // Runs once the cut's first chunk shows on the bar.
    drive::atFirstProgress(rig.window, [&] {
        shownWhileCopying = !rig.join().Progress->isHidden();
        valueAfterFirstChunk = rig.join().Progress->Value();
        rig.join().fltMerge->click();
        rig.divide().fltDivide->click();
        rig.cut().fltCutAndSave->click();
    });
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    // The refusals come first and the cut's own message last, as the presses are made before the
    // cut is done.
    QCOMPARE(rig.messages(), (QStringList{errorBox(AnotherCopyRuns), errorBox(AnotherCopyRuns),
                                          errorBox(AnotherCopyRuns), finishBox(Saved)}));
    // The one request belongs to the first cut; the refused one did not get as far as its picker.
    QCOMPARE(rig.prompts.saveRequests().size(), 1);
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"+part.mp3"});
    // 100,000 bytes a second: 10 s is byte 1,000,000 and 45 s is byte 4,500,000, which is left
    // out.
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(4499999).mid(1000000 - 1));
    QVERIFY(shownWhileCopying);
    // A third of 100 without its fraction, for a cut of three chunks and a rest.
    QCOMPARE(valueAfterFirstChunk, 33.0f);
    QVERIFY(!rig.window.surgery().copyRunning());

    // Once the cut is over the others run again.
    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);
    QCOMPARE(rig.messages().last(),
             finishBox("File has been attached as a ending successfully" + InTrash.arg("one.mp3")));
}

// The save picker runs an event loop of its own, as a modal dialog does. A copy that starts
// meanwhile (a divide, as a screen reader's delayed press starts it) has the copy thread, and
// the cut is refused once the picker closes; a cancelled picker says nothing, as always.
void TestSurgeryCommands::aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("target chosen")
        << "part.mp3" << QStringList{errorBox(AnotherCopyRuns), finishBox(Divided)};
    // With no target there is nothing to cut, so the divide's message is the only one.
    QTest::newRow("picker cancelled") << "" << QStringList{finishBox(Divided)};
}

void TestSurgeryCommands::aCopyStartedWhileTheSavePickerIsOpenRefusesTheCut()
{
    QFETCH(QString, target);
    QFETCH(QStringList, messages);
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 10000000), 100000);
    rig.mark(10, 45);
    QVERIFY(QDir().mkpath(rig.path("parts")));
    drive::pickDivide(rig.window, rig.prompts, rig.makeFile("whole.mp3", 3000), rig.path("parts"));
    // Runs the divide's click while the save picker is open, after the cut has passed its earlier
    // checks. A check made only before the picker would miss this copy.
    rig.prompts.duringNextPicker([&rig] { rig.divide().fltDivide->click(); });
    const FolderSnapshot before = rig.snapshot();

    // The empty text is passed on as it is, because path would turn it into the folder's own name
    // and no longer into a cancelled picker.
    rig.cutTo(target.isEmpty() ? target : rig.path(target));

    QCOMPARE(rig.messages(), messages);
    // In both rows the divide finishes undisturbed, with its initial count of 2, and part.mp3 is
    // not written.
    QCOMPARE(before.changesTo(rig.snapshot()),
             (QStringList{"+parts/Varnosk1.mp3", "+parts/Varnosk2.mp3"}));
    QVERIFY(rig.join().Progress->isHidden());
}

// A close requested during a copy is put off, not lost: the window stays until the file is
// complete and then closes by itself.
void TestSurgeryCommands::closingDuringACopyWaitsForIt()
{
    Rig rig;
    // Without this the window would never have been visible, and the checks on closing would mean
    // nothing.
    rig.window.show();
    rig.play(rig.makeFile("song.mp3", 10000000), 100000);
    rig.mark(10, 45);
    bool openAfterClose = false;
    drive::atFirstProgress(rig.window, [&] {
        rig.window.close();
        openAfterClose = rig.window.isVisible();
    });

    rig.cutTo(rig.path("part.mp3"));

    QVERIFY(openAfterClose);
    QCOMPARE(rig.messages(), QStringList{finishBox(Saved)});
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(4499999).mid(1000000 - 1));
    // The close asked for during the copy follows once it is over.
    QTRY_VERIFY(!rig.window.isVisible());
}

// Makes writing throw during a cut and then during a join. Each failure has to become one message
// that names the target, with the folder unchanged and the window ready for the next command.
void TestSurgeryCommands::anythingThrownOnTheCopyThreadIsOneMessageAndTheWindowGoesOn()
{
    Rig rig;
    const QString song = rig.makeFile("song.mp3", 4000000);
    const QString jingle = rig.makeFile("jingle.mp3", 3000000, 2);
    ThrowingWrites outOfMemory(ThrowingWrites::Thrown::OutOfMemory);
    CopyRunner* runner = rig.window.findChild<CopyRunner*>();
    QVERIFY(runner);
    // The runner gets a pointer to a local object, so it is set back to null before the copy that
    // has to succeed.
    runner->setIoFaults(&outOfMemory);
    rig.play(song, 200500);
    rig.mark(0, 150);
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));
    drive::pickJoin(rig.window, rig.prompts, song, jingle);
    rig.join().fltMerge->click();
    drive::awaitCopy(rig.window);

    // Both messages name the file that could not be written; the join's adds that file 1 is
    // unchanged, because it was to be replaced.
    QCOMPARE(
        rig.messages(),
        (QStringList{
            errorBox(QString("Cannot write \"%1\": out of memory.").arg(rig.path("part.mp3"))),
            errorBox(
                QString("Cannot write \"%1\": out of memory. \"%1\" is unchanged.").arg(song))}));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());

    // The window goes on: the same cut, without the fault, is saved.
    runner->setIoFaults(nullptr);
    // Played and marked afresh, since a join into this very file was tried after the first mark.
    rig.play(song, 200500);
    rig.mark(0, 150);
    rig.cutTo(rig.path("part.mp3"));
    QCOMPARE(rig.messages().size(), 3);
    QCOMPARE(rig.messages().last(), finishBox(Saved));
    // 150 s at 20,000 bytes a second ends before byte 3,000,000, and 0 s starts at byte 1, which
    // leaves 2,999,999 bytes.
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(4000000).left(2999999));
}

void TestSurgeryCommands::theWindowRunsOnDuringABigCopy_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<bool>("closed"); // the window is closed while the copy runs
    QTest::newRow("cut") << false << false;
    QTest::newRow("join") << true << false;
    QTest::newRow("cut, window closed meanwhile") << false << true;
    QTest::newRow("join, window closed meanwhile") << true << true;
}

// 64 MiB cut or joined on the copy thread: meanwhile the window's event loop keeps running, every
// copy button is refused, and a close waits until the files are in place.
void TestSurgeryCommands::theWindowRunsOnDuringABigCopy()
{
    QFETCH(bool, join);
    QFETCH(bool, closed);
    constexpr qint64 MiB = 1 << 20;
    Rig rig;
    rig.window.show();
    // The join puts the first 48 MiB and the next 16 MiB together again.
    QByteArray expected = patternBytes(64 * MiB + 1, 6);
    QString written;
    QStringList names;
    if (join) {
        names = {"one.mp3", "two.mp3"};
        writeFile(rig.path("one.mp3"), expected.left(48 * MiB));
        writeFile(rig.path("two.mp3"), expected.mid(48 * MiB, 16 * MiB));
        written = rig.path("one.mp3");
        drive::pickJoin(rig.window, rig.prompts, written, rig.path("two.mp3"));
    } else {
        // 64 s of one byte over 64 MiB: 0 s to 64 s are the first 64 MiB.
        names = {"part.mp3", "song.mp3"};
        // One byte more than 64 MiB is played as 64 s. The start at 0 s becomes byte 1 and the
        // end, the file's last byte, is left out, so exactly 64 MiB are cut.
        writeFile(rig.path("song.mp3"), expected);
        rig.play(rig.path("song.mp3"), 64000);
        rig.mark(0, 64);
        written = rig.path("part.mp3");
    }
    // Drops the extra byte, which neither job writes. From here on this is the content expected of
    // the cut and of the join alike.
    expected.chop(1);
    int passesWhileCopying = 0;
    QTimer pass;
    pass.setInterval(1);
    // Counts turns of the event loop, but only those that happen while the copy runs. If the copy
    // blocked the window's thread, the count would stay near zero.
    connect(&pass, &QTimer::timeout, &rig.window,
            [&] { passesWhileCopying += rig.window.surgery().copyRunning() ? 1 : 0; });
    pass.start();
    bool openAfterClose = false;
    drive::atFirstProgress(rig.window, [&] {
        // In the join rows nothing is played and no file is picked for the divide, yet the
        // refusals are about the running copy. That check therefore comes before the ones on the
        // forms.
        rig.cut().fltCutAndSave->click();
        rig.divide().fltDivide->click();
        rig.join().fltMerge->click();
        if (closed) {
            rig.window.close();
            // Noted right after the close, while the copy is still running.
            openAfterClose = rig.window.isVisible();
        }
    });
    if (join) {
        rig.join().fltMerge->click();
        drive::awaitCopy(rig.window);
    } else {
        rig.cutTo(written);
    }

    // Three turns are enough to show that the loop kept going, and the number is printed if there
    // were fewer.
    QVERIFY2(passesWhileCopying >= 3, qPrintable(QString::number(passesWhileCopying)));
    const QString done =
        join ? "File has been attached as a ending successfully" + InTrash.arg("one.mp3") : Saved;
    QCOMPARE(rig.messages(), (QStringList{errorBox(AnotherCopyRuns), errorBox(AnotherCopyRuns),
                                          errorBox(AnotherCopyRuns), finishBox(done)}));
    QCOMPARE(readFile(written), expected);
    // Nothing else is left beside them, hidden or not.
    QCOMPARE(folderEntries(rig.dir.path()), names);
    if (closed) {
        QVERIFY(openAfterClose);
        // The window may go only after the copy, so this waits for it. In the other rows it has to
        // be open still.
        QTRY_VERIFY(!rig.window.isVisible());
    } else {
        QVERIFY(rig.window.isVisible());
    }
}

// The tests use real widgets, so they need a full application object and not only the core one.
QTEST_MAIN(TestSurgeryCommands)
#include "test_surgery_commands.moc"
