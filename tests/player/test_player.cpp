/*
 * Drives the real window and its player while the media service behind them is simulated, and
 * compares the command strings sent, the service's state, the clock digits, the seek bar and the
 * playlist texts. A test builds a rig, brings it into a state, empties the command record, causes
 * one event and then looks at the results, so the comparison sees that event's commands alone.
 * Seeks follow one pattern: the thumb is set first, then the bar's signal is emitted. Where a tick
 * is needed the test calls it directly, so nothing here waits for real time to pass.
 */
#include "WindowRig.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "player/Player.h"
#include "player/TimeDisplay.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>

// The player against a simulated media service: every state of the player against every event,
// with the exact commands sent and what the window shows afterwards. A seek while paused may
// leave the file paused (as the real service does) or stopped; the rows that can meet it run
// with either answer.
class TestPlayer : public QObject
{
    Q_OBJECT

    using State = SimulatedMediaService::State;
    using SeekWhilePaused = SimulatedMediaService::SeekWhilePaused;

    // Milliseconds, as the service counts them. The two lengths differ, so a tag or a bar length
    // tells which file was read.
    static constexpr qint64 LengthA = 185'000; // 3:05
    static constexpr qint64 LengthB = 62'000;  // 1:02

    // A window with a.mp3 in row 0 and b.mp3 in row 1, nothing played yet. Tests that need an
    // empty list or other files start from the plain WindowRig.
    struct Rig : WindowRig
    {
        // The dialog's answer has to be set before the click, because the click is what asks for
        // it. Both files are known to the service by then, so a later play can open them and read
        // their lengths.
        Rig()
        {
            media.addFile("/music/a.mp3", LengthA);
            media.addFile("/music/b.mp3", LengthB);
            prompts.answerOpen({"/music/a.mp3", "/music/b.mp3"});
            cut().OpenFiles->click();
            window.show(); // a double click needs the entries laid out
        }
        QListWidget* list() const { return cut().lstPlayList; }
        Player& player() { return window.playerController(); }
        bool timerOn() const { return window.Timer1()->isActive(); }
        // Brings the player into a state, then forgets the commands that took it there.
        void enter(State state)
        {
            // Paused and stopped are both reached by way of a play, so in each of them a.mp3 is
            // open and its entry has a length tag. For Closed no call is made at all.
            if (state != State::Closed)
                player().Play();
            if (state == State::Paused)
                player().Pause();
            if (state == State::Stopped)
                player().Stop();
            media.clearCommands();
        }
    };

    // The open command expected for a path, its quotes included: a.mp3 gives Open "/music/a.mp3"
    // Alias CurrMp3. The commands after it name the file by that alias, never by path.
    static QString open(const QString& path) { return "Open \"" + path + "\" Alias CurrMp3"; }

private slots:
    // Qt Test runs the private slots as tests. A slot with the same name plus _data is no test of
    // its own but fills the table first, so renaming one of a pair without the other leaves the
    // test without its rows.
    void transitions_data();
    void transitions();
    void aSeekWhileStillShowsTheNewPlaceAtOnce_data();
    void aSeekWhileStillShowsTheNewPlaceAtOnce();
    void playWhilePlayingRestartsWithoutSecondTag();
    void forwardWrapsAndReopensOneEntryList();
    void forwardWhilePausedResumesPausedFile();
    void releaseAt12_7SecondsSeeksThere_data();
    void releaseAt12_7SecondsSeeksThere();
    void muteThenVolume();
    void entryThatCannotBeOpened();
    void tickFollowsPositionAndStopsAtEnd_data();
    void tickFollowsPositionAndStopsAtEnd();
    void stoppedPlayKeepsTheCutMark();
    void emptyPlaylistPlayOpensAddDialog();
    void closeFileLetsGoAndTheNextPlayReadsTheNewLength_data();
    void closeFileLetsGoAndTheNextPlayReadsTheNewLength();
};

namespace {

// Compared as whole strings, so case and spacing count.
const QString Mode = "Status CurrMp3 Mode";
const QString Length = "Status CurrMp3 Length";
const QString Position = "Status CurrMp3 Position";
const QString TimeFormat = "Set CurrMp3 time format 0";

// What the user does in a row of the transition table; transitions() turns each value into a click
// or a signal. A new value needs a case in its switch, or the row would run without an event.
enum class Event
{
    Play,
    Pause,
    Stop,
    Forward,
    DoubleClick,
    SeekRelease,
};

} // namespace

// Lets the enums be column types of the test tables, which store their values as QVariant. The
// macro has to stand outside any class or namespace, which is why it follows the closed one above.
Q_DECLARE_METATYPE(SimulatedMediaService::State)
Q_DECLARE_METATYPE(SimulatedMediaService::SeekWhilePaused)
Q_DECLARE_METATYPE(Event)

void TestPlayer::transitions_data()
{
    // The values of a row are streamed in the order of these columns, with exactly the types named
    // here; QFETCH then finds them by name. The first column is filled by the row helper below,
    // the other six by the rows.
    QTest::addColumn<SeekWhilePaused>("seekWhilePaused");
    QTest::addColumn<State>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<State>("to");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<int>("currentRow");

    // A file opened anew plays from 0, although the thumb stands at 40 s when the event comes.
    // Only a file that is still open takes its start from the thumb.
    const QString openA = open("/music/a.mp3");
    const QString openB = open("/music/b.mp3");
    const QStringList playA = {"Close All", openA, TimeFormat, Length, "Play CurrMp3 from 0"};
    const QStringList playB = {"Close All", openB, TimeFormat, Length, "Play CurrMp3 from 0"};
    // The thumb rests at 40 s when the event comes (see transitions()).
    const QString from40 = "Play CurrMp3 from 40000";

    // The whole table is built once for each answer of the service: 4 rows for Play, 12 from the
    // loop over the states, 4 for Forward and 4 for the seek release, so 24 rows twice, 48 in all.
    for (SeekWhilePaused answer : {SeekWhilePaused::StaysPaused, SeekWhilePaused::Stops}) {
        const bool staysPaused = answer == SeekWhilePaused::StaysPaused;
        // Adds a row with its first column already streamed, so the caller goes on with the
        // second. The suffix keeps the names of the two passes apart.
        const auto row = [&](const QString& name) -> QTestData& {
            return QTest::addRow("%s%s", qPrintable(name),
                                 staysPaused ? "" : "; a seek while paused stops")
                   << answer;
        };

        // Two mode queries come before the file is opened; a paused file needs just one, as its
        // first answer settles that it is resumed.
        row("closed, Play") << State::Closed << Event::Play << QStringList{Mode, Mode} + playA
                            << State::Playing << true << 0;
        row("playing, Play") << State::Playing << Event::Play << QStringList{Mode, Mode} + playA
                             << State::Playing << true << 0;
        // Resume carries no place, so the thumb's 40 s does not appear in the commands. The row
        // would fail if a paused file were opened again or started from the thumb.
        row("paused, Play") << State::Paused << Event::Play << QStringList{Mode, "Resume CurrMp3"}
                            << State::Playing << true << 0;
        // A stopped file is still open: no Close All and no Open, just a start from the thumb at
        // 40 000 ms.
        row("stopped, Play") << State::Stopped << Event::Play << QStringList{Mode, Mode, from40}
                             << State::Playing << true << 0;

        for (State s : {State::Closed, State::Playing, State::Paused, State::Stopped}) {
            // The row names hold the enumerator's number, not its name.
            const QString from = QString::number(int(s));
            // Only a playing file changes by Pause. The command is sent in the other states too
            // and leaves them as they were, and the timer is off afterwards in all four.
            const State after = s == State::Playing ? State::Paused : s;
            row(from + ", Pause") << s << Event::Pause << QStringList{"Pause CurrMp3"} << after
                                  << false << 0;
            // Stop leaves an open file open but stopped; with nothing open the state remains
            // closed.
            const State stopped = s == State::Closed ? State::Closed : State::Stopped;
            row(from + ", Stop") << s << Event::Stop << QStringList{"Stop CurrMp3"} << stopped
                                 << false << 0;
            // The double click closes whatever was open before it starts a play, so the commands
            // are the same from all four states. That play begins with a Close All of its own,
            // hence two of them: one before the mode queries, one at the head of playB.
            row(from + ", double click")
                << s << Event::DoubleClick << QStringList{"Close All", Mode, Mode} + playB
                << State::Playing << true << 1;
        }

        row("closed, Forward") << State::Closed << Event::Forward << QStringList{Mode, Mode} + playB
                               << State::Playing << true << 1;
        row("playing, Forward") << State::Playing << Event::Forward
                                << QStringList{Mode, Mode} + playB << State::Playing << true << 1;
        // The selection moves on to row 1, yet the file that sounds is the paused one: no Open is
        // expected. The stopped row below is alike, with the old file started from the thumb.
        row("paused, Forward") << State::Paused << Event::Forward
                               << QStringList{Mode, "Resume CurrMp3"} << State::Playing << true
                               << 1;
        row("stopped, Forward") << State::Stopped << Event::Forward
                                << QStringList{Mode, Mode, from40} << State::Playing << true << 1;

        // With no file open the play command still goes out, but the service stays closed and the
        // timer must not start.
        row("closed, seek release")
            << State::Closed << Event::SeekRelease << QStringList{Mode, Mode, from40}
            << State::Closed << false << 0;
        // While playing, the new place is reached by a play command from there and not by a seek,
        // so the sound goes on.
        row("playing, seek release")
            << State::Playing << Event::SeekRelease << QStringList{Mode, Mode, from40}
            << State::Playing << true << 0;
        // The one row whose expected state depends on the service's answer. The commands are the
        // same for both, since the answer shows only after the seek has been sent.
        row("paused, seek release")
            << State::Paused << Event::SeekRelease << QStringList{Mode, "Seek CurrMp3 To 40000"}
            << (staysPaused ? State::Paused : State::Stopped) << false << 0;
        row("stopped, seek release")
            << State::Stopped << Event::SeekRelease
            << QStringList{Mode, Mode, "Seek CurrMp3 To 40000"} << State::Stopped << false << 0;
    }
}

// Paused or stopped, nothing plays to move the clock: a release on the bar shows its place there
// and then, elapsed or remaining.
void TestPlayer::aSeekWhileStillShowsTheNewPlaceAtOnce_data()
{
    // Remaining time is the length less the place: 185 s - 40 s = 145 s, which is 2:25 and reads
    // "0225". The digits carry no colon.
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("elapsed");
    QTest::addColumn<QString>("digits");
    QTest::newRow("paused, elapsed") << State::Paused << true << "0040";
    QTest::newRow("stopped, elapsed") << State::Stopped << true << "0040";
    QTest::newRow("paused, remaining") << State::Paused << false << "0225"; // 3:05 - 0:40
}

void TestPlayer::aSeekWhileStillShowsTheNewPlaceAtOnce()
{
    QFETCH(State, state);
    QFETCH(bool, elapsed);
    QFETCH(QString, digits);
    Rig rig;
    rig.enter(state);
    rig.window.clock().setShowElapsed(elapsed);
    // The signal emitted next carries no position, so the thumb has to stand at the new place
    // before it.
    rig.cut().Pos->SeekTo(40'000);

    emit rig.cut().Pos->Scroll();

    QCOMPARE(rig.digits(), digits);
    // With the timer off, no tick can have written the digits; the release itself did.
    QCOMPARE(rig.timerOn(), false);
}

void TestPlayer::transitions()
{
    QFETCH(SeekWhilePaused, seekWhilePaused);
    QFETCH(State, from);
    QFETCH(Event, event);
    QFETCH(QStringList, commands);
    QFETCH(State, to);
    QFETCH(bool, timerOn);
    QFETCH(int, currentRow);

    Rig rig;
    // Set before the rig enters its state, so the whole run is under the same answer.
    rig.media.setSeekWhilePaused(seekWhilePaused);
    rig.enter(from);
    // Rows that start closed have played nothing that could give the bar a length, so it gets one
    // here, longer than the 40 s the thumb is moved to.
    rig.cut().Pos->setLength(180'000);
    rig.cut().Pos->SeekTo(40'000);
    rig.media.clearCommands();

    switch (event) {
    case Event::Play:
        rig.cut().Play->click();
        break;
    case Event::Pause:
        rig.cut().Pause->click();
        break;
    case Event::Stop:
        rig.cut().Stop->click();
        break;
    case Event::Forward:
        rig.cut().Forward->click();
        break;
    case Event::DoubleClick: {
        // An item view takes its mouse events on the viewport, and visualItemRect() speaks in the
        // viewport's coordinates. The point is valid only because the rig has shown the window and
        // so laid out the entries.
        QWidget* viewport = rig.list()->viewport();
        const QPoint entry = rig.list()->visualItemRect(rig.list()->item(1)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, entry);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, entry);
        break;
    }
    case Event::SeekRelease:
        emit rig.cut().Pos->Scroll();
        break;
    }
    QCOMPARE(rig.list()->currentRow(), currentRow);

    QCOMPARE(rig.media.commands(), commands);
    QCOMPARE(rig.media.state(), to);
    QCOMPARE(rig.timerOn(), timerOn);
    // Stop also rewinds: the thumb goes from 40 s back to 0 and the clock with it, without waiting
    // for a tick.
    if (event == Event::Stop) {
        QCOMPARE(rig.cut().Pos->Value(), 0.0f);
        QCOMPARE(rig.digits(), QString("0000"));
    }
}

void TestPlayer::playWhilePlayingRestartsWithoutSecondTag()
{
    Rig rig;
    rig.cut().Play->click();
    // Away from the start, so that a position of 0 afterwards can come only from the second press.
    rig.media.setPosition(30'000);
    rig.cut().Play->click();

    QCOMPARE(rig.media.position(), 0);
    // Played twice, the entry has one tag: 185 000 ms is 3 minutes and 5 seconds. The second entry
    // has not been played and so has no tag.
    QCOMPARE(rig.list()->item(0)->text(), QString("1. a.mp3 - [03:05]"));
    QCOMPARE(rig.list()->item(1)->text(), QString("2. b.mp3"));
    QCOMPARE(rig.cut().Pos->Length(), 185'000.0f);
}

void TestPlayer::forwardWrapsAndReopensOneEntryList()
{
    Rig rig;
    // The last row, from which Forward has to go round to row 0. The selection is checked beside
    // the current row, as a list widget keeps the two separately.
    rig.list()->setCurrentRow(1);
    rig.cut().Play->click();
    rig.cut().Forward->click();
    QCOMPARE(rig.list()->currentRow(), 0);
    QVERIFY(rig.list()->item(0)->isSelected());
    QVERIFY(!rig.list()->item(1)->isSelected());
    QCOMPARE(rig.media.openFile(), QString("/music/a.mp3"));

    WindowRig single;
    single.media.addFile("/music/only.mp3", 5'000);
    single.prompts.answerOpen({"/music/only.mp3"});
    single.window.cutPanel().OpenFiles->click();
    single.window.cutPanel().Play->click();
    // In a list of one, the entry after it is itself. Standing at 3 s with an empty record, the
    // test can tell a file opened again from one that merely played on.
    single.media.setPosition(3'000);
    single.media.clearCommands();
    single.window.cutPanel().Forward->click();
    QVERIFY(single.media.commands().contains(open("/music/only.mp3")));
    QCOMPARE(single.media.position(), 0);
    QCOMPARE(single.media.state(), State::Playing);
}

void TestPlayer::forwardWhilePausedResumesPausedFile()
{
    Rig rig;
    rig.enter(State::Paused);
    rig.cut().Forward->click();
    // The list already points at b.mp3 while a.mp3 is the file that is open and sounds.
    QCOMPARE(rig.list()->currentRow(), 1);
    QCOMPARE(rig.media.openFile(), QString("/music/a.mp3"));
    QCOMPARE(rig.media.state(), State::Playing);
}

void TestPlayer::releaseAt12_7SecondsSeeksThere_data()
{
    QTest::addColumn<SeekWhilePaused>("seekWhilePaused");
    QTest::addColumn<QString>("playCommand");
    // Either way the next press of Play starts at the sought second.
    QTest::newRow("the file stays paused") << SeekWhilePaused::StaysPaused << "Resume CurrMp3";
    // A paused file keeps the sought place itself, so Resume is enough; a stopped one has to be
    // told it, 12.7 s as 12700.
    QTest::newRow("the file stops") << SeekWhilePaused::Stops << "Play CurrMp3 from 12700";
}

void TestPlayer::releaseAt12_7SecondsSeeksThere()
{
    QFETCH(SeekWhilePaused, seekWhilePaused);
    QFETCH(QString, playCommand);
    Rig rig;
    rig.media.setSeekWhilePaused(seekWhilePaused);
    rig.enter(State::Paused);
    rig.cut().Pos->SeekTo(12'700);
    emit rig.cut().Pos->Scroll();
    QCOMPARE(rig.media.commands().last(), QString("Seek CurrMp3 To 12700"));

    rig.cut().Play->click();
    QCOMPARE(rig.media.commands().last(), playCommand);
    QCOMPARE(rig.media.state(), State::Playing);
    QCOMPARE(rig.media.position(), 12700);
}

void TestPlayer::muteThenVolume()
{
    Rig rig;
    rig.enter(State::Playing);
    rig.cut().chkMute->click();
    QCOMPARE(rig.media.commands().last(), QString("Setaudio CurrMp3 Volume to 0"));

    // 640.9 is sent as 640: the fraction is cut off, not rounded up to 641. The new level goes out
    // although the sound is muted, and the box stays ticked.
    rig.cut().Volume->SeekTo(640.9f);
    emit rig.cut().Volume->Scroll();
    QCOMPARE(rig.media.commands().last(), QString("Setaudio CurrMp3 Volume to 640"));
    QVERIFY(rig.cut().chkMute->isChecked());

    // Taking the tick away sends the level of the bar, so the volume chosen while muted is the one
    // that holds.
    rig.cut().chkMute->click();
    QCOMPARE(rig.media.commands().last(), QString("Setaudio CurrMp3 Volume to 640"));
}

void TestPlayer::entryThatCannotBeOpened()
{
    // The service is never told of missing.mp3, so opening it fails. The play still runs through:
    // the length counts as 0, the entry gets the tag [00:00] and the timer starts, until the first
    // tick ends it.
    WindowRig rig;
    rig.prompts.answerOpen({"/music/missing.mp3"});
    rig.window.cutPanel().OpenFiles->click();
    rig.window.cutPanel().Play->click();

    QCOMPARE(rig.window.cutPanel().lstPlayList->item(0)->text(),
             QString("1. missing.mp3 - [00:00]"));
    QCOMPARE(rig.window.cutPanel().Pos->Length(), 0.0f);
    QVERIFY(rig.window.Timer1()->isActive());

    rig.window.playerController().Tick();
    QVERIFY(!rig.window.Timer1()->isActive());
    QCOMPARE(rig.window.cutPanel().Pos->Value(), 0.0f);
}

void TestPlayer::tickFollowsPositionAndStopsAtEnd_data()
{
    QTest::addColumn<bool>("elapsed");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<float>("thumb");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<bool>("stillPlaying");
    QTest::addColumn<QStringList>("commands");

    // The length is asked for the clock only when it shows the time remaining.
    const QStringList elapsedTick = {Position, Length, Position};
    const QStringList remainingTick = {Position, Length, Length, Position};
    const QStringList stop = {"Stop CurrMp3"};
    // Seconds are cut, not rounded: 61 900 ms elapsed reads 1:01, and 185 000 - 61 900 = 123 100
    // ms remaining reads 2:03. Likewise 59 999 ms still reads 0:59.
    QTest::newRow("elapsed 1:01.9")
        << true << qint64(61'900) << 61'900.0f << "0101" << true << elapsedTick;
    QTest::newRow("remaining 1:01.9")
        << false << qint64(61'900) << 61'900.0f << "0203" << true << remainingTick;
    QTest::newRow("elapsed just short of a minute")
        << true << qint64(59'999) << 59'999.0f << "0059" << true << elapsedTick;
    // At a position equal to the length the tick asks its usual questions and then sends Stop;
    // thumb and clock go back to 0 in the same tick.
    QTest::newRow("end of track") << true << LengthA << 0.0f << "0000" << false
                                  << elapsedTick + stop;
    QTest::newRow("end of track, remaining")
        << false << LengthA << 0.0f << "0000" << false << remainingTick + stop;
}

void TestPlayer::tickFollowsPositionAndStopsAtEnd()
{
    QFETCH(bool, elapsed);
    QFETCH(qint64, position);
    QFETCH(float, thumb);
    QFETCH(QString, clock);
    QFETCH(bool, stillPlaying);
    QFETCH(QStringList, commands);

    Rig rig;
    // A new clock shows the time elapsed, so one call turns it to the time remaining. It comes
    // before enter(), which empties the record, so that only the tick's commands are compared.
    if (!elapsed)
        rig.window.clock().TimeSetting();
    rig.enter(State::Playing);
    rig.media.setPosition(position);
    rig.player().Tick();

    QCOMPARE(rig.media.commands(), commands);
    QCOMPARE(rig.cut().Pos->Value(), thumb);
    QCOMPARE(rig.digits(), clock);
    // The sign before the digits is shown just when the clock counts the time remaining.
    QCOMPARE(rig.cut().Negative->isHidden(), elapsed);
    QCOMPARE(rig.timerOn(), stillPlaying);
    QCOMPARE(rig.media.state(), stillPlaying ? State::Playing : State::Stopped);
}

void TestPlayer::stoppedPlayKeepsTheCutMark()
{
    Rig rig;
    rig.enter(State::Playing);
    rig.cut().optClipMark[0]->click();
    // Moves the thumb between the two presses, so that it does not stand at one place for both.
    rig.cut().Pos->SeekTo(20);
    rig.cut().optClipMark[1]->click();
    QVERIFY(rig.cut().Pos->ClipMarkVisible());

    rig.cut().Stop->click();
    QVERIFY(rig.cut().Pos->ClipMarkVisible());
    rig.cut().Play->click();
    // The same file plays on: the mark and the buttons that show it stay.
    QVERIFY(rig.cut().Pos->ClipMarkVisible());
    QCOMPARE(rig.cut().optClipMark[0]->BackColor(), 0x0080FFu);
    QCOMPARE(rig.cut().optClipMark[1]->Caption(), QString("Cut End Point Has Been Selected"));
}

void TestPlayer::emptyPlaylistPlayOpensAddDialog()
{
    // The plain rig, since the list must be empty. Play then asks for files and adds the one
    // chosen, but does not play it: no Open is sent, the bar has no length and the timer stays
    // off.
    WindowRig rig;
    rig.media.addFile("/music/a.mp3", LengthA);
    rig.prompts.answerOpen({"/music/a.mp3"});
    rig.media.clearCommands();
    rig.window.cutPanel().Play->click();

    QCOMPARE(rig.media.commands(), QStringList{"Close All"});
    QCOMPARE(rig.prompts.openRequests().size(), 1);
    QCOMPARE(rig.window.cutPanel().lstPlayList->count(), 1);
    QCOMPARE(rig.window.cutPanel().Pos->Length(), 0.0f);
    QVERIFY(!rig.window.Timer1()->isActive());
    QCOMPARE(rig.media.state(), State::Closed);
}

void TestPlayer::closeFileLetsGoAndTheNextPlayReadsTheNewLength_data()
{
    QTest::addColumn<State>("state");
    QTest::newRow("playing") << State::Playing;
    QTest::newRow("paused") << State::Paused;
    QTest::newRow("stopped") << State::Stopped;
}

void TestPlayer::closeFileLetsGoAndTheNextPlayReadsTheNewLength()
{
    QFETCH(State, state);
    Rig rig;
    rig.enter(state);
    rig.cut().optClipMark[0]->click();
    rig.cut().Pos->SeekTo(20);
    rig.cut().optClipMark[1]->click();
    rig.cut().optClipMark[1]->setValue(true); // held down when the job starts
    QVERIFY(rig.cut().Pos->ClipMarkVisible());
    rig.media.clearCommands(); // the presses asked where the sound was

    rig.player().CloseFile();

    // One Close All whatever the state, with no mode query and no Stop before it.
    QCOMPARE(rig.media.commands(), QStringList{"Close All"});
    QCOMPARE(rig.media.state(), State::Closed);
    QVERIFY(!rig.timerOn());
    QCOMPARE(rig.cut().Pos->Length(), 0.0f);
    QCOMPARE(rig.cut().Pos->Value(), 0.0f);
    QCOMPARE(rig.digits(), QString("0000"));
    QVERIFY(!rig.cut().Pos->ClipMarkVisible());
    // Both buttons must be up again, even the one held down above; otherwise they would show a
    // mark that is gone.
    QVERIFY(!rig.cut().optClipMark[0]->value());
    QVERIFY(!rig.cut().optClipMark[1]->value());

    // A job wrote a longer a.mp3: the next play reads it, and its tag gives way to the new one.
    rig.media.addFile("/music/a.mp3", 200'000);
    rig.cut().Play->click();
    QCOMPARE(rig.media.state(), State::Playing);
    QCOMPARE(rig.cut().Pos->Length(), 200'000.0f);
    // 200 000 ms is 3:20. In all three rows enter() has played the file once, so the entry already
    // had [03:05], which must be replaced and not followed by a second tag.
    QCOMPARE(rig.list()->item(0)->text(), QString("1. a.mp3 - [03:20]"));
}

QTEST_MAIN(TestPlayer)
#include "test_player.moc"
