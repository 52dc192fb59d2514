/*
 * Plays the part of a user at the cut panel: a Rig makes a song, plays it, sets the mark and asks
 * for the cut, after which the slots read back the messages, the save requests, the progress bar
 * and the folder. Qt Test runs a slot once for each row filled in by its partner ending in _data.
 * Each slot builds its own Rig, so none leans on what another left behind. Where nothing may be
 * written, a folder snapshot taken before the cut is compared with one taken after it; where a
 * part is saved, its bytes are compared too.
 */
#include "CommandsFixture.h"
#include "SampleCut.h"
#include "TagBytes.h"
#include "base/ClockText.h"
#include "edit/EditModel.h"

// The cut panel's Cut and Save As.
class TestCutCommand : public QObject, CommandsFixture
{
    Q_OBJECT

private slots:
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
    void aTagThatCannotBeReadIsTold_data();
    void aTagThatCannotBeReadIsTold();
};

void TestCutCommand::cutChecksComeBeforeTheSaveDialog_data()
{
    QTest::addColumn<bool>("played");
    QTest::addColumn<QString>("presses"); // S: start button, E: end button
    QTest::addColumn<bool>("playedAgain");
    QTest::addColumn<QString>("message");

    const QString noMark = "Please specify cut mark";
    // With neither a song played nor a mark set, the missing mark is the one told; the row with a
    // mark but no song reaches the next check.
    QTest::newRow("nothing played, no mark") << false << "" << false << noMark;
    QTest::newRow("played, no mark") << true << "" << false << noMark;
    // An end without a start counts as no mark at all.
    QTest::newRow("only the end pressed") << true << "E" << false << noMark;
    QTest::newRow("marked, nothing played")
        << false << "SE" << false << "Please play your mp3 first";
    // The same file played on keeps its mark, here an empty one.
    QTest::newRow("marked, then the same file played on")
        << true << "SE" << true << "Cannot cut \"%1\": the mark is shorter than one second.";
}

void TestCutCommand::cutChecksComeBeforeTheSaveDialog()
{
    QFETCH(bool, played);
    QFETCH(QString, presses);
    QFETCH(bool, playedAgain);
    QFETCH(QString, message);

    Rig rig;
    const QString song = rig.makeFile("song.mp3", 4000000);
    if (played)
        rig.play(song, 200500);
    // Button 0 sets the start and button 1 the end, both where the player stands. No time is
    // played between the presses, so "SE" puts both edges at one position: the empty mark of the
    // last row.
    for (QChar press : presses)
        rig.cut().optClipMark[press == u'S' ? 0 : 1]->click();
    if (playedAgain)
        rig.cut().Play->click();
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    // replace() leaves a message without %1 as it is, where arg() would warn of the missing
    // placeholder.
    QCOMPARE(rig.messages(), QStringList{errorBox(QString(message).replace("%1", song))});
    // A mark too short is known of a data file only once the cut reads it, after the picker.
    QCOMPARE(rig.prompts.saveRequests().isEmpty(), !message.contains("%1"));
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

// In the words of varnosk-cli, before a name is asked for that could not be used.
void TestCutCommand::anEmptyFileIsRefusedBeforeTheSaveDialog()
{
    Rig rig;
    const QString song = rig.makeFile("empty.mp3", 0);
    // A file of no bytes plays 0 ms, so both presses land at 0 and the mark is empty as well. The
    // message expected is about the file's length, which shows that this check comes before the
    // one for a short mark.
    rig.play(song, 0);
    rig.cut().optClipMark[0]->click();
    rig.cut().optClipMark[1]->click();
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(),
             QStringList{errorBox(
                 QString("Cannot tell how long \"%1\" plays: The file is empty.").arg(song))});
    QVERIFY(rig.prompts.saveRequests().isEmpty());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
}

void TestCutCommand::cancelledSaveDialogWritesNothing()
{
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 4000000), 200500);
    rig.mark(10, 20);
    // Any value but 0 would do: the 0 expected below can then only come from a reset.
    rig.join().Progress->setValue(40);
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(QString());

    QCOMPARE(rig.messages(), QStringList());
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QCOMPARE(rig.prompts.saveRequests().size(), 1);
    // first() needs a list that is not empty; a failed size check above has already left the slot.
    const FilePickerRequest& request = rig.prompts.saveRequests().first();
    QCOMPARE(request.owner, &rig.window);
    QVERIFY(request.overwritePrompt);
    QVERIFY(!request.fileMustExist);
    QVERIFY(!request.multipleSelection);
    // The bracket pairs let the filter match either case, so song.MP3 is offered like song.mp3.
    QCOMPARE(request.nameFilters, QStringList{"Mp3 File (*.[mM][pP]3)"});
}

// An MP3 is cut to the mark's samples, however short the mark: the window writes what the cut of
// its mark's samples writes, and the closing box tells the length the decoder plays.
void TestCutCommand::anMp3IsCutFromFrameToFrame_data()
{
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::newRow("10 ms") << 10.5f << 10.51f;
    // At 44,100 Hz a frame of 1152 samples plays 26.1 ms, so this row and the next lie just below
    // and just above one frame.
    QTest::newRow("25 ms, just short of a frame") << 10.5f << 10.525f;
    QTest::newRow("27 ms, a frame and a little") << 10.5f << 10.527f;
    QTest::newRow("2.3 s") << 10.5f << 12.8f;
}

void TestCutCommand::anMp3IsCutFromFrameToFrame()
{
    QFETCH(float, from);
    QFETCH(float, to);
    Rig rig;
    const QString song = rig.makeLongMp3("song.mp3");
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(song);
    rig.play(song, index.lengthMs());
    rig.mark(from, to);
    Mp3Analyses::shared().of(song)->index();

    rig.cutTo(rig.path("part.mp3"));

    // The expected length and bytes are worked out from the sample positions the window itself
    // holds, not from the row's seconds, so the rounding of a float such as 10.51 cannot make the
    // two sides differ.
    const EditModel& edits = rig.window.edits();
    const CutMarkSamples& marks = edits.mark();
    const qint64 samples = marks.end() - marks.start();
    // clockText is given hundredths of a second, rounded down by the integer division: 101,430
    // samples at 44,100 Hz would give 230, which is 2.3 s.
    QCOMPARE(rig.messages(), QStringList{finishBox(
                                 QStringLiteral("%1\nSaved \"part.mp3\" (%2).")
                                     .arg(Saved, clockText(samples * 100 / index.sampleRate())))});
    QCOMPARE(readFile(rig.path("part.mp3")), sampleCutBytes(song, marks.start(), marks.end()));
}

// Data without frames is cut by whole seconds, with song length and mark both rounded down. In the
// first row 200.5 s counts as 200 s, so a second is 4,000,000 / 200 = 20,000 bytes; 10.7 s and
// 20.2 s become 10 and 20, which gives start 200,000 and size 10 x 20,000 = 200,000.
void TestCutCommand::cutSavesTheMarkedBytes_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<qint64>("startByte");
    QTest::addColumn<qint64>("size");

    QTest::newRow("10.7 s to 20.2 s of 4,000,000 bytes playing 200.5 s")
        << qint64(4000000) << qint64(200500) << 10.7f << 20.2f << qint64(200000) << qint64(200000);
    // Bytes are counted from 1, so a start of 0 is raised to 1 while the end stays at 30 x 20,000
    // = 600,000. That leaves one byte fewer: 599,999.
    QTest::newRow("0 s to 30 s starts at the first byte")
        << qint64(4000000) << qint64(200500) << 0.0f << 30.0f << qint64(1) << qint64(599999);
    QTest::newRow("three chunks and a rest") << qint64(10000000) << qint64(100000) << 10.0f << 45.0f
                                             << qint64(1000000) << qint64(3500000);
}

void TestCutCommand::cutSavesTheMarkedBytes()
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

    QCOMPARE(rig.messages(), QStringList{finishBox(SavedPart)});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList{"+part.mp3"});
    // startByte counts from 1 and mid() from 0, hence the - 1.
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(fileSize).mid(startByte - 1, size));
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

void TestCutCommand::markSetWhilePlayingIsCutByWholeSeconds()
{
    Rig rig;
    rig.play(rig.makeFile("song.mp3", 4000000), 200500);
    Player& player = rig.window.playerController();
    // Moves the media first and ticks the player by hand afterwards, so each step of playing
    // happens exactly when the test wants it.
    const auto playTo = [&](qint64 ms) {
        rig.media.setPosition(ms);
        player.Tick();
    };
    playTo(30400);
    rig.cut().optClipMark[0]->click();
    playTo(50000);
    playTo(75900);
    rig.cut().optClipMark[1]->click();
    // Playing on after the end was pressed must not drag the mark along.
    playTo(90000);
    // Shown where the presses were; data is cut by the whole seconds they lie in.
    QCOMPARE(rig.cut().Pos->ClipMarkLeft(), 30'400.0f);
    QCOMPARE(rig.cut().Pos->ClipMarkWidth(), 45'500.0f);

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{finishBox(SavedPart)});
    // 30 s and 75 s of 200 s in 4,000,000 bytes.
    QCOMPARE(readFile(rig.path("part.mp3")), patternBytes(1499999).mid(600000 - 1));
}

void TestCutCommand::aMarkBeyondEvery64BitPositionIsTooBigToCut()
{
    Rig rig;
    const QString song = rig.path("long.mp3");
    makeSparseFile(song, 20000000);
    rig.play(song, 200000);
    // A mark moved as far as a sample count goes: 2 x 10^14 s of 20,000,000 bytes is past any
    // 64-bit offset.
    rig.mark(10, 20);
    // At 44,100 samples a second the largest qint64 is about 2 x 10^14 s. This song has 100,000
    // bytes a second, so the end would lie near 2 x 10^19, over the 9.2 x 10^18 a qint64 holds.
    rig.window.edits().moveEdge(CutMarkSamples::Edge::End, std::numeric_limits<qint64>::max());
    const FolderSnapshot before = rig.snapshot();

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{errorBox("The file is too big.Varnosk can not cut it\r\n"
                                                  "You can divide it to the smallest files and "
                                                  "try again.")});
    QCOMPARE(before.changesTo(rig.snapshot()), QStringList());
    QCOMPARE(rig.join().Progress->Value(), 0.0f);
    QVERIFY(rig.join().Progress->isHidden());
}

// Seconds times file size outgrow a signed 32-bit number from 108 s on: 107 x 20,000,000 =
// 2,140,000,000 still fits under 2,147,483,647, but 108 x 20,000,000 = 2,160,000,000 does not.
// Both edges of this mark lie beyond that point.
void TestCutCommand::aTwentyMillionByteFileCutsPast108Seconds()
{
    Rig rig;
    const QString song = rig.path("long.mp3");
    makeSparseFile(song, 20000000);
    // Marks at the edges of 110 s to 150 s of 200 s: bytes 11,000,000 to 14,999,999.
    writeAt(song, 10999999, "<");
    // The square brackets stand on the first and last byte wanted, the angle brackets on their
    // outer neighbours. A cut shifted by one byte would therefore begin or end with another
    // character.
    writeAt(song, 11000000, "[");
    writeAt(song, 14999999, "]");
    writeAt(song, 15000000, ">");
    rig.play(song, 200000);
    rig.mark(110, 150);

    rig.cutTo(rig.path("part.mp3"));

    QCOMPARE(rig.messages(), QStringList{finishBox(SavedPart)});
    const QByteArray part = readFile(rig.path("part.mp3"));
    QCOMPARE(part.size(), 4000000);
    QCOMPARE(part.front(), '[');
    QCOMPARE(part.back(), ']');
    QCOMPARE(part, readAt(song, 11000000, 4000000));
}

// A cut and a join carry a tag whose frames cannot be taken apart as it is, and the closing box
// says so on its last line, as varnosk-cli does.
void TestCutCommand::aTagThatCannotBeReadIsTold_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("first"); // the closing box's first line
    QTest::addColumn<QString>("told");  // the file its last line names
    QTest::newRow("cut") << "cut" << Saved << "song.mp3";
    QTest::newRow("join") << "join"
                          << "File has been attached as a ending successfully"
                          << "one.mp3";
}

void TestCutCommand::aTagThatCannotBeReadIsTold()
{
    QFETCH(QString, job);
    QFETCH(QString, first);
    QFETCH(QString, told);
    Rig rig;
    // Its title frame claims a megabyte.
    QByteArray tag = id3v2TextTag(3, {{"TIT2", "Song"}, {"TPE1", "Band"}});
    // The tag header takes 10 bytes and the frame's id 4, so the frame's size starts at offset 14;
    // 00 10 00 00 reads as 1,048,576. The length 4 must be given, as the bytes start with a zero
    // that would otherwise end the string. Replacing four bytes by four keeps the tag's own length
    // true.
    tag.replace(14, 4, QByteArray("\x00\x10\x00\x00", 4));
    writeFile(rig.path(told), tag + longMp3());
    if (job == u"cut") {
        const QString song = rig.path(told);
        rig.play(song, Mp3FrameIndex::ofFile(song).lengthMs());
        rig.mark(10, 12);
        rig.cutTo(rig.path("part.mp3"));
        QCOMPARE(readFile(rig.path("part.mp3")).first(tag.size()), tag);
    } else {
        // The tagged song is file 1 of the join, and the joined result is read back under that
        // same name.
        drive::pickJoin(rig.window, rig.prompts, rig.path(told), rig.makeLongMp3("two.mp3"));
        rig.window.joinPanel().optMerge[1]->click();
        rig.window.joinPanel().fltMerge->click();
        drive::awaitCopy(rig.window);
        QCOMPARE(readFile(rig.path(told)).first(tag.size()), tag);
    }

    QCOMPARE(rig.messages().size(), 1);
    const QStringList lines = rig.messages().first().split(u'\n');
    QCOMPARE(lines.first(), finishBox(first));
    QCOMPARE(lines.size(), 3 + int(job == u"join")); // a join's file 1 goes to the trash
    // The note on the tag is the third line for both jobs; the extra line of a join comes after
    // it.
    QCOMPARE(lines[2], QString("The tag of \"%1\" could not be read; it was carried as it was.")
                           .arg(rig.path(told)));
}

// The class with Q_OBJECT is declared in this .cpp, so its generated .moc has to be included after
// it.
QTEST_MAIN(TestCutCommand)
#include "test_cut_command.moc"
