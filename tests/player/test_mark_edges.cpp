// Moving a fixed cut mark's edges from the keyboard, its figures under the level strip, and its
// edges played back with the player put back as it was.
#include "PausedRecording.h"
#include "WindowRig.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"
#include "mp3/Mp3Analyses.h"
#include "player/EdgePlayback.h"
#include "player/MarkReadout.h"
#include "player/Player.h"
#include "player/TimeDisplay.h"

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

// Makes the enum known to Qt's meta-type system, so that it can be a column of the test data below
// and be read back with QFETCH.
Q_DECLARE_METATYPE(CutMarkSamples::Edge)

namespace {

// Samples per second. The tests write places as seconds times this rate, and the sample steps
// expected of the keys rest on it: a tenth of a second is 4410.
constexpr int Rate = 44100;

// The wait for activation comes before setFocus because a Qt widget holds the keyboard focus only
// while its window is the active one.
void showAndFocus(frmMain& window, QWidget* focus)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focus->setFocus();
}

} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once for
// each row it added. Every test builds its own rig, so no mark or player state passes from one to
// the next. The snap test needs real sound levels and uses the real media service; the others run
// on the plain rig.
class TestMarkEdges : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Twelve rows: six key presses for each of the two edges. Shift moves by one MP3 frame of 1152
    // samples, Ctrl by a tenth of a second, both together by a whole second; Left gives the
    // negative step. The modifiers travel as int and are turned back into Qt flags in the test.
    void keysMoveTheActiveEdge_data()
    {
        QTest::addColumn<CutMarkSamples::Edge>("edge");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qint64>("moved");
        const int shift = int(Qt::ShiftModifier);
        const int ctrl = int(Qt::ControlModifier);
        for (auto edge : {CutMarkSamples::Edge::Start, CutMarkSamples::Edge::End}) {
            const char* name = edge == CutMarkSamples::Edge::Start ? "start" : "end";
            QTest::addRow("%s frame earlier", name)
                << edge << int(Qt::Key_Left) << shift << qint64(-1152);
            QTest::addRow("%s frame later", name)
                << edge << int(Qt::Key_Right) << shift << qint64(1152);
            QTest::addRow("%s tenth earlier", name)
                << edge << int(Qt::Key_Left) << ctrl << qint64(-4410);
            QTest::addRow("%s tenth later", name)
                << edge << int(Qt::Key_Right) << ctrl << qint64(4410);
            QTest::addRow("%s second earlier", name)
                << edge << int(Qt::Key_Left) << (ctrl | shift) << qint64(-Rate);
            QTest::addRow("%s second later", name)
                << edge << int(Qt::Key_Right) << (ctrl | shift) << qint64(Rate);
        }
    }

    // The mark runs from 3 s to 6 s, so even the longest step, one second, keeps the edges apart
    // and clear of zero. For the start, Ctrl+Shift+Left must give 132300 - 44100 = 88200 samples.
    void keysMoveTheActiveEdge()
    {
        QFETCH(CutMarkSamples::Edge, edge);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qint64, moved);
        WindowRig rig;
        showAndFocus(rig.window, rig.cut().Pos);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        edits.pressStart(3 * Rate, Rate);
        // This leaves the end as the active edge. Setting the row's edge to the place it already
        // has then makes that edge the active one without changing the mark.
        edits.pressEnd(6 * Rate);
        // The edge last set is the one the keys move.
        edits.moveEdge(edge, marks.edge(edge));
        // Read before the key press, so that the last check can tell that the key left the
        // opposite edge where it was.
        const qint64 other =
            marks.edge(edge == CutMarkSamples::Edge::Start ? CutMarkSamples::Edge::End
                                                           : CutMarkSamples::Edge::Start);
        const qint64 before = marks.edge(edge);
        QTest::keyClick(rig.cut().Pos, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(marks.edge(edge), before + moved);
        QCOMPARE(marks.edge(edge == CutMarkSamples::Edge::Start ? CutMarkSamples::Edge::End
                                                                : CutMarkSamples::Edge::Start),
                 other);
    }

    // With only the start pressed, the mark has no fixed end yet and both edges stand at 3 s.
    // Shift+Right, which moves a fixed edge by 1152 samples, must change neither of them.
    void keysLeaveAFollowingMarkAlone()
    {
        WindowRig rig;
        showAndFocus(rig.window, rig.cut().Pos);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        edits.pressStart(3 * Rate, Rate);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(marks.start(), qint64(3 * Rate));
        QCOMPARE(marks.end(), qint64(3 * Rate));
    }

    void readout_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("text");
        // The ten extra samples keep the value inside its hundredth, which is 441 samples long.
        // Without them a product such as 2.47 * 44100 could come out just under the whole number
        // and, cut down to qint64, fall into the hundredth before.
        QTest::newRow("seconds") << qint64(2.47 * Rate + 10) << qint64(5.61 * Rate + 10)
                                 << QString("Mark 0:02.47 \u2013 0:05.61 (3.14 s)");
        QTest::newRow("minutes") << qint64(61 * Rate) << qint64(125.5 * Rate)
                                 << QString("Mark 1:01.00 \u2013 2:05.50 (64.50 s)");
        // The two figures lie on either side of 3600 s, where the hours field appears. The length
        // stays in plain seconds: 3723.05 - 3599.99 = 123.06.
        QTest::newRow("hours") << qint64(3599.99 * Rate + 10) << qint64(3723.05 * Rate + 10)
                               << QString("Mark 59:59.99 \u2013 1:02:03.05 (123.06 s)");
        // Only the start has the ten extra samples, so the exact length is slightly under 32276.95
        // s. Simply dropping the digits after the hundredths would show 32276.94.
        QTest::newRow("hours, both") << qint64(3723.05 * Rate + 10) << qint64(36000 * Rate)
                                     << QString("Mark 1:02:03.05 \u2013 10:00:00.00 (32276.95 s)");
        // A mark whose edges coincide is still a mark: it is shown with a length of zero, not as
        // "No mark".
        QTest::newRow("empty") << qint64(Rate) << qint64(Rate)
                               << QString("Mark 0:01.00 \u2013 0:01.00 (0.00 s)");
    }

    void readout()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, text);
        WindowRig rig;
        EditModel& edits = rig.window.edits();
        auto* line = rig.window.findChild<QLabel*>("lblMark");
        auto* strip = rig.window.findChild<LevelStrip*>("LevelStrip");
        QVERIFY(line && strip);
        QCOMPARE(line->text(), QString());
        edits.pressStart(start, Rate);
        edits.pressEnd(end);
        // The accessible name carries the plain figures, while the label's own text also holds the
        // underline tags, so the two are compared separately.
        QCOMPARE(line->accessibleName(), text);
        // The figure of the edge the keys move is underlined.
        const QString endFigure = text.section(u' ', 3, 3);
        // Split at spaces, the text has the start figure as field 1 and the end figure as field 3.
        // The " (" in the search string ties the match to the end figure; in the "empty" row both
        // figures read 0:01.00 and a search for the figure alone would underline both.
        QCOMPARE(line->text(),
                 QString(text).replace(" " + endFigure + " (", " <u>" + endFigure + "</u> ("));
        // However long, the figures fit the line between the two buttons.
        QVERIFY2(line->fontMetrics().horizontalAdvance(text) <= line->width(),
                 qPrintable(QString::number(line->font().pointSizeF())));
        // Nothing open: the strip shows nothing long.
        QCOMPARE(strip->accessibleDescription(),
                 QStringLiteral("Showing 0:00.00 \u2013 0:00.00; ") + text);
        QCOMPARE(strip->brightEdge(), LevelStrip::BrightEdge::Right);
        // The start is set to the place it already has. The figures stay the same, and only the
        // active edge changes, which moves the underline and the bright edge over to the start.
        edits.moveEdge(CutMarkSamples::Edge::Start, start);
        QCOMPARE(strip->brightEdge(), LevelStrip::BrightEdge::Left);
        QVERIFY(line->text().startsWith("Mark <u>" + text.section(u' ', 1, 1) + "</u> "));
        // Dropping the edits takes the mark with them: the label goes blank, but the accessible
        // texts still say that there is no mark.
        edits.forgetEdits();
        QCOMPARE(line->text(), QString());
        QCOMPARE(line->accessibleName(), QString("No mark"));
        QCOMPARE(strip->accessibleDescription(),
                 QStringLiteral("Showing 0:00.00 \u2013 0:00.00; No mark"));
        QCOMPARE(strip->brightEdge(), LevelStrip::BrightEdge::None);
    }

    void readoutTakesRoomFromThePlaylist()
    {
        WindowRig rig;
        auto* line = rig.window.findChild<QLabel*>("lblMark");
        const QRect strip = rig.window.findChild<LevelStrip*>("LevelStrip")->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the row after it is the first
        // one free.
        QCOMPARE(line->geometry().top(), strip.bottom() + 1);
        const int room = strip.height() + line->height();
        QCOMPARE(rig.cut().optClipMark[0]->y(), 84 + room);
        // The list's top goes down by the room taken and its height shrinks by the same amount, so
        // its lower edge stays at 232 + 180 = 412.
        QCOMPARE(rig.cut().lstPlayList->geometry(), QRect(8, 232 + room, 276, 180 - room));
        QCOMPARE(rig.window.centralWidget()->size(),
                 QSize(frmMain::ClientWidth, frmMain::ClientHeight));
    }

    // The edges are at 30 s and 60 s. Hearing the start plays the two seconds after it, hearing
    // the end the two seconds before it, so both pieces lie inside the mark. Rows that name a
    // button carry 0 as a key that is not used.
    void edgesPlayBack_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button"); // pressed instead of the key, where named
        QTest::addColumn<QString>("command");
        const QString start = "Play CurrMp3 from 30000 to 32000";
        const QString end = "Play CurrMp3 from 58000 to 60000";
        QTest::newRow("start, F5") << int(Qt::Key_F5) << QString() << start;
        QTest::newRow("end, F6") << int(Qt::Key_F6) << QString() << end;
        QTest::newRow("start, Hear Start") << 0 << "fltHearStart" << start;
        QTest::newRow("end, Hear End") << 0 << "fltHearEnd" << end;
    }

    void edgesPlayBack()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(QString, command);
        // Each row runs once for every state the player may be in before the press, with a fresh
        // rig each time.
        for (const QString former : {"playing", "paused", "stopped"}) {
            WindowRig rig;
            rig.media.addFile("/music/a.mp3", 185'000);
            rig.prompts.answerOpen({"/music/a.mp3"});
            rig.cut().OpenFiles->click();
            rig.cut().Play->click();
            showAndFocus(rig.window, rig.cut().Pos);
            EditModel& edits = rig.window.edits();
            const CutMarkSamples& marks = edits.mark();
            edits.pressStart(30 * Rate, Rate);
            edits.pressEnd(60 * Rate);
            // 42 s lies outside both pieces, 30 to 32 s and 58 to 60 s, so a player left where the
            // piece ended cannot pass for one put back.
            rig.media.setPosition(42'000);
            if (former == "paused")
                rig.cut().Pause->click();
            if (former == "stopped")
                rig.cut().Stop->click();
            // The thumb as the player shows the former place.
            rig.window.playerController().Tick();
            // Taken after the pause or stop and after the tick, so these are the values that the
            // press itself finds and must bring back.
            const qint64 formerMs = rig.media.position();
            const float thumb = rig.cut().Pos->Value();
            const QString clock = rig.digits();
            // Emptied so that the command looked for below can only come from the key or button
            // press.
            rig.media.clearCommands();

            if (button.isEmpty())
                QTest::keyClick(rig.cut().Pos, Qt::Key(key));
            else
                rig.cut().PicCut->findChild<MorphButton*>(button)->click();
            QVERIFY2(rig.media.commands().contains(command), qPrintable(former));
            QVERIFY(rig.window.edgePlayback().isPlaying());
            // The thumb and the clock follow the sound while it plays.
            const qint64 heard = command.section(' ', -3, -3).toLongLong() + 1500;
            // The third field from the end of the command is where the piece begins; 1500 ms later
            // is 31500 or 59500, still inside its two seconds.
            rig.media.setPosition(heard);
            QTRY_COMPARE(rig.cut().Pos->Value(), float(heard));
            QCOMPARE(rig.digits(), ClockText(float(heard)));
            // The last field of the command is where the piece ends. Moving the simulated position
            // there is what lets the playback finish; the wait that follows gives the window time
            // to notice and restore the player.
            rig.media.setPosition(command.section(' ', -1).toLongLong());
            QTRY_VERIFY(!rig.window.edgePlayback().isPlaying());

            const auto expected = former == "playing"  ? SimulatedMediaService::State::Playing
                                  : former == "paused" ? SimulatedMediaService::State::Paused
                                                       : SimulatedMediaService::State::Stopped;
            QCOMPARE(rig.media.state(), expected);
            QCOMPARE(rig.media.position(), formerMs);
            QCOMPARE(rig.cut().Pos->Value(), thumb);
            QCOMPARE(rig.digits(), clock);
            QCOMPARE(marks.start(), qint64(30 * Rate));
            QCOMPARE(marks.end(), qint64(60 * Rate));
        }
    }

    void aPressNearAnEdgeDragsIt_data()
    {
        QTest::addColumn<bool>("onTheBar");
        QTest::newRow("on the strip") << false;
        QTest::newRow("on the seek bar") << true;
    }
    // The same gestures run on two widgets that map pixels to time in their own way, so places are
    // worked out through xOf. In a file of 185 s one pixel of the strip stands for 185000 / width
    // ms, and that is the tolerance for the marks.
    void aPressNearAnEdgeDragsIt()
    {
        QFETCH(bool, onTheBar);
        WindowRig rig;
        rig.media.addFile("/music/a.mp3", 185'000);
        rig.prompts.answerOpen({"/music/a.mp3"});
        rig.cut().OpenFiles->click();
        rig.cut().Play->click();
        showAndFocus(rig.window, rig.cut().Pos);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        edits.pressStart(30 * Rate, Rate);
        edits.pressEnd(60 * Rate);
        auto* strip = rig.window.findChild<LevelStrip*>("LevelStrip");
        SeekLine& line = *rig.cut().Pos;
        QWidget* pressed = onTheBar ? static_cast<QWidget*>(&line) : strip;
        const int y = pressed->height() / 2;
        const float msPerPixel = line.Length() / float(strip->width());
        const float thumb = line.Value();
        // The bar maps the whole file; the strip its own span, here the whole file too.
        const auto xOf = [&](float ms) {
            return onTheBar ? line.pixelOf(ms) : strip->xOfSeconds(double(ms) / 1000);
        };

        // Within reach of the end edge: it goes as far as the pointer, and the thumb stays.
        const int from = xOf(60'000) + LevelStrip::GripPixels;
        // The press lands GripPixels to the right of the edge, not on it. The edge must move by
        // the distance the pointer travels and keep that offset, so the expected place is 60 s
        // plus the time from the press to the release, a little short of 100 s.
        const int to = xOf(100'000);
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(pressed, QPoint((from + to) / 2, y));
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(to, y));
        QCOMPARE(marks.start(), qint64(30 * Rate));
        // The bar is asked for the time at both pixels, as its scale need not match that of the
        // strip.
        const double moved = onTheBar ? double(line.valueOfPixel(to) - line.valueOfPixel(from))
                                      : (to - from) * double(msPerPixel);
        const double expected = 60.0 + moved / 1000;
        QVERIFY2(std::abs(double(marks.end()) / Rate - expected) <= msPerPixel / 1000,
                 qPrintable(QString::number(double(marks.end()) / Rate)));
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::End);
        QCOMPARE(line.Value(), thumb);

        // Farther than that from both edges: on the bar the press seeks and the mark stays; on
        // the strip the drag places a new mark over what it covers.
        const qint64 end = marks.end();
        // The start is still at 30 s and the end is now near 100 s, so 45 s is inside the mark and
        // well away from both edges.
        QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(xOf(45'000), y));
        QTest::mouseMove(pressed, QPoint(xOf(50'000), y));
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(xOf(50'000), y));
        if (onTheBar) {
            QCOMPARE(marks.start(), qint64(30 * Rate));
            QCOMPARE(marks.end(), end);
            // The range takes in both the press at 45 s and the release at 50 s, with room for
            // whole pixels.
            QVERIFY2(line.Value() > 40'000 && line.Value() < 55'000,
                     qPrintable(QString::number(line.Value())));
        } else {
            QVERIFY2(std::abs(double(marks.start()) / Rate - 45.0) <= msPerPixel / 1000,
                     qPrintable(QString::number(double(marks.start()) / Rate)));
            QVERIFY2(std::abs(double(marks.end()) / Rate - 50.0) <= msPerPixel / 1000,
                     qPrintable(QString::number(double(marks.end()) / Rate)));
            QCOMPARE(line.Value(), thumb);
        }
    }

    void snapLandsInASilence()
    {
        const QString path = PausedRecording::make(m_dir.path(), "paused.mp3", {"-b:a", "128k"});
        const auto silence = PausedRecording::silences().at(1); // 0.8 s
        const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(path);
        RealMediaWindowRig rig;
        rig.prompts.answerOpen({path});
        rig.cut().OpenFiles->click();
        rig.cut().Play->click();
        // Two waits: first for the analysis of the file to be complete, then for the player to
        // hold its levels. Snapping looks for silence in them, so the key must not be pressed
        // earlier.
        QTRY_VERIFY_WITH_TIMEOUT(analysis->indexed() && analysis->levels()->complete(), 20000);
        QTRY_VERIFY(rig.window.playerController().fileLevels().levels);
        showAndFocus(rig.window, rig.cut().Pos);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        // Sound, a quarter of a second before the silence.
        const qint64 before = qint64((silence.first - 0.25) * Rate);
        edits.pressStart(before, Rate);
        edits.pressEnd(before + 5 * Rate);
        // Pressing the end made it the active edge; this hands the keys back to the start without
        // moving it.
        edits.moveEdge(CutMarkSamples::Edge::Start, before);
        QTest::keyClick(rig.cut().Pos, Qt::Key_Q, Qt::AltModifier);
        const double landed = double(marks.start()) / Rate;
        // Any place strictly inside the silence will do. The start was 0.25 s ahead of it, so a
        // snap that does nothing fails here.
        QVERIFY2(landed > silence.first && landed < silence.second,
                 qPrintable(QString::number(landed)));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMarkEdges)
#include "test_mark_edges.moc"
