// The pointer and the keys on the cut mark, in the window on the real media service: a press on an
// edge takes it without moving it, a drag across the strip places a mark, a click seeks, the
// switch key chooses the edge the keys move, and the seek keys land on the edges.
#include "PausedRecording.h"
#include "StripWheel.h"
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"
#include "player/Player.h"

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// Needed for the edge to be a column of the test tables.
Q_DECLARE_METATYPE(CutMarkSamples::Edge)

namespace {

// Samples per second. The tests turn seconds into samples with it, so it has to be the rate of the
// file they open; openPaused() checks that.
constexpr int Rate = 44100;
const QString StartChosen = "Cut Start Point Has Been Selected";
const QString EndChosen = "Cut End Point Has Been Selected";

// Finds the strip by its object name anywhere below the window. A window without a child of that
// name gives null, which the tests would then use unchecked.
LevelStrip* stripOf(RealMediaWindowRig& rig)
{
    return rig.window.findChild<LevelStrip*>("LevelStrip");
}

// The time one pixel of the strip covers now, in samples.
qint64 pixelSamples(const LevelStrip* strip)
{
    // Rounded up, so as a tolerance it is never less than a true pixel: 10 s shown over 800 pixels
    // is 551.25 samples each, and gives 552. It holds for the present zoom only.
    return qint64(std::ceil((strip->endSeconds() - strip->firstSeconds()) / strip->width() * Rate));
}

int middleY()
{
    return LevelStrip::StripHeight / 2;
}

} // namespace

// Each test opens a window of its own on one recording, paused, so the sound does not move the
// thumb while the pointer and the keys are tried. Expected places are worked out in samples from
// the strip's own scale and compared with the mark in the edit model.
class TestStripPointer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the recording, set once in initTestCase(). The file goes with m_dir when the test
    // object ends.
    QString m_paused;

    void openPaused(RealMediaWindowRig& rig)
    {
        drive::openPausedWithLevels(rig.window, rig.prompts, m_paused);
        // A failed comparison here is recorded and leaves only this helper; the calling test goes
        // on to its own checks.
        QCOMPARE(rig.window.playerController().playPosition().sampleRate, Rate);
    }

    // Moves in two steps, by way of the middle, so the widget gets a move in between and not just
    // the end point. Works in both directions: from 200 to 40 passes 120.
    static void drag(QWidget* widget, int from, int to)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(from, middleY()));
        QTest::mouseMove(widget, QPoint((from + to) / 2, middleY()));
        QTest::mouseMove(widget, QPoint(to, middleY()));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(to, middleY()));
    }

private slots:
    void initTestCase()
    {
        // Made once for all tests, which only open it.
        m_paused = PausedRecording::make(m_dir.path(), "paused.mp3", {"-b:a", "128k"});
    }

    void aPressOnAnEdgeLeavesItsSample_data()
    {
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<bool>("onTheBar");
        QTest::addColumn<CutMarkSamples::Edge>("edge");
        // Eight combinations less the two of a zoomed bar leave six rows.
        for (const bool zoomed : {false, true})
            for (const bool onTheBar : {false, true})
                for (const auto edge : {CutMarkSamples::Edge::Start, CutMarkSamples::Edge::End}) {
                    if (zoomed && onTheBar)
                        continue; // the bar shows the whole file always
                    QTest::addRow("%s, %s, %s", zoomed ? "zoomed in" : "whole file",
                                  onTheBar ? "on the bar" : "on the strip",
                                  edge == CutMarkSamples::Edge::Start ? "start" : "end")
                        << zoomed << onTheBar << edge;
                }
    }

    void aPressOnAnEdgeLeavesItsSample()
    {
        QFETCH(bool, zoomed);
        QFETCH(bool, onTheBar);
        QFETCH(CutMarkSamples::Edge, edge);
        RealMediaWindowRig rig;
        openPaused(rig);
        LevelStrip* strip = stripOf(rig);
        SeekLine& line = *rig.cut().Pos;
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        // Edges between samples of a pixel, where a press that moved an edge to the pointer
        // would show.
        const qint64 start = qint64(5.123457 * Rate);
        // Cut to whole samples: the start is 225 944 and the end 544 444. Neither lies on a full
        // millisecond, so a press that stored a pixel's or a millisecond's time would change them.
        const qint64 end = qint64(12.345679 * Rate);
        edits.pressStart(start, Rate);
        edits.pressEnd(end);
        const CutMarkSamples::Edge other = edge == CutMarkSamples::Edge::Start
                                               ? CutMarkSamples::Edge::End
                                               : CutMarkSamples::Edge::Start;
        // Makes the other edge the active one first; otherwise the check of the active edge could
        // pass without the press having chosen it.
        edits.takeEdge(other);
        const double at = double(marks.edge(edge)) / Rate;
        if (zoomed) {
            turnWheel(strip, strip->xOfSeconds(at), 12);
            // Makes sure that the wheel really zoomed in, or the row would repeat the one for the
            // whole file.
            QVERIFY(strip->endSeconds() - strip->firstSeconds() < 2);
        }
        const float thumb = line.Value();
        QWidget* pressed = onTheBar ? static_cast<QWidget*>(&line) : strip;
        // The bar is asked in milliseconds, the strip in seconds. The strip's pixel is taken after
        // the zoom, which changes the scale.
        const int x = onTheBar ? line.pixelOf(float(at * 1000)) : strip->xOfSeconds(at);
        // The middle of the grip and the last pixel inside it on either side: with a grip of 5
        // pixels that would be -4, 0 and 4. The three presses share one mark, so a shift from the
        // first would show in the later ones too.
        for (const int off : {-LevelStrip::GripPixels + 1, 0, LevelStrip::GripPixels - 1}) {
            QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(x + off, middleY()));
            QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(x + off, middleY()));
            QCOMPARE(marks.start(), start);
            QCOMPARE(marks.end(), end);
            // Taken, the edge is the one the keys move; nothing seeks.
            QCOMPARE(marks.activeEdge(), edge);
            QCOMPARE(line.Value(), thumb);
        }
    }

    void aDragOnAnEdgeMovesItAsFarAsThePointer_data()
    {
        QTest::addColumn<bool>("zoomed");
        QTest::newRow("whole file") << false;
        QTest::newRow("zoomed in") << true;
    }

    void aDragOnAnEdgeMovesItAsFarAsThePointer()
    {
        QFETCH(bool, zoomed);
        RealMediaWindowRig rig;
        openPaused(rig);
        LevelStrip* strip = stripOf(rig);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        edits.pressStart(5 * Rate, Rate);
        edits.pressEnd(8 * Rate);
        if (zoomed)
            turnWheel(strip, strip->xOfSeconds(8), 10);
        // The press is beside the edge, which tells two behaviours apart: moved by the pointer's
        // way, the edge goes 20 pixels left; set to the pointer, it would go only 18.
        const int x = strip->xOfSeconds(8) + 2; // a little right of the edge
        // Read before the drag, at the scale in which its 20 pixels are meant.
        const double secondsPerPixel =
            (strip->endSeconds() - strip->firstSeconds()) / strip->width();
        drag(strip, x, x - 20);
        QCOMPARE(marks.start(), qint64(5 * Rate));
        const double moved = double(marks.end() - 8 * Rate) / Rate;
        // The move is to the left and so negative, and adding the 20 pixels back must give about
        // 0. The tolerance of 0.0001 s is some 4 samples.
        QVERIFY2(std::abs(moved + 20 * secondsPerPixel) < 1e-4, qPrintable(QString::number(moved)));
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::End);
    }

    void aDragAcrossTheStripPlacesAMark_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("left to right") << 40 << 200;
        QTest::newRow("right to left") << 200 << 40;
    }

    void aDragAcrossTheStripPlacesAMark()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        RealMediaWindowRig rig;
        openPaused(rig);
        LevelStrip* strip = stripOf(rig);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        drag(strip, from, to);
        QVERIFY(marks.isSet());
        // The drag fixes both ends: after the release the end no longer follows the sound.
        QVERIFY(!marks.endFollows());
        const qint64 pixel = pixelSamples(strip);
        // The smaller x is the start whichever way the drag went, so both rows expect the same
        // mark.
        const qint64 left = qint64(strip->secondsAtX(std::min(from, to)) * Rate);
        const qint64 right = qint64(strip->secondsAtX(std::max(from, to)) * Rate);
        QVERIFY2(std::abs(marks.start() - left) <= pixel,
                 qPrintable(QString::number(marks.start())));
        QVERIFY2(std::abs(marks.end() - right) <= pixel, qPrintable(QString::number(marks.end())));
        // A mark drawn on the strip has to show everywhere else as well: on both buttons, on the
        // seek bar and in the text for screen readers.
        QCOMPARE(rig.cut().optClipMark[0]->Caption(), StartChosen);
        QCOMPARE(rig.cut().optClipMark[1]->Caption(), EndChosen);
        QVERIFY(rig.cut().Pos->ClipMarkVisible());
        QVERIFY(strip->accessibleDescription().contains(QStringLiteral("; Mark ")));
    }

    void aClickOnTheStripSeeks()
    {
        RealMediaWindowRig rig;
        openPaused(rig);
        LevelStrip* strip = stripOf(rig);
        const int x = 150;
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(x, middleY()));
        // Moves by exactly the distance that still counts as a click, so the test stands on the
        // limit: no mark may come of it.
        QTest::mouseMove(strip, QPoint(x + LevelStrip::ClickPixels, middleY()));
        QTest::mouseRelease(strip, Qt::LeftButton, {},
                            QPoint(x + LevelStrip::ClickPixels, middleY()));
        QVERIFY(!rig.window.cutMarks().isSet());
        // The place of the press, not that of the release a few pixels further on.
        const qint64 pressed = qint64(strip->secondsAtX(x) * Rate);
        const qint64 heard = rig.window.playerController().playPosition().sample;
        // The play position is kept in milliseconds.
        QVERIFY2(std::abs(heard - pressed) <= Rate / 1000 + 1,
                 qPrintable(QStringLiteral("%1 for %2").arg(heard).arg(pressed)));
        QCOMPARE(std::llround(rig.cut().Pos->Value()), std::llround(double(pressed) * 1000 / Rate));
    }

    void theSwitchKeyChoosesTheEdgeTheKeysMove()
    {
        RealMediaWindowRig rig;
        openPaused(rig);
        LevelStrip* strip = stripOf(rig);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        // A drag to the right leaves the end as the active edge, from which the switch is tried.
        drag(strip, 40, 200);
        const qint64 start = marks.start();
        const qint64 end = marks.end();
        auto* readout = rig.window.findChild<QLabel*>("lblMark");
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::End);
        QCOMPARE(readout->accessibleDescription(), QString("The keys move the end"));
        rig.cut().Pos->setFocus();

        QTest::keyClick(rig.cut().Pos, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::Start);
        QCOMPARE(strip->brightEdge(), LevelStrip::BrightEdge::Left);
        QCOMPARE(readout->accessibleDescription(), QString("The keys move the start"));
        QVERIFY(readout->text().startsWith("Mark <u>"));
        // Hearing an edge does not change which one moves.
        QTest::keyClick(rig.cut().Pos, Qt::Key_F6);
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::Start);
        // Shift and Right move the active edge by 1152 samples, about 26 ms at this rate. The end
        // must not move with it.
        QTest::keyClick(rig.cut().Pos, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(marks.start(), start + 1152);
        QCOMPARE(marks.end(), end);

        // The same key goes back to the end, so two presses restore the first choice.
        QTest::keyClick(rig.cut().Pos, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(marks.activeEdge(), CutMarkSamples::Edge::End);
        QCOMPARE(strip->brightEdge(), LevelStrip::BrightEdge::Right);
    }

    void theSeekKeysLandOnTheEdges_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<CutMarkSamples::Edge>("edge");
        QTest::newRow("Alt+Home") << int(Qt::Key_Home) << CutMarkSamples::Edge::Start;
        QTest::newRow("Alt+End") << int(Qt::Key_End) << CutMarkSamples::Edge::End;
    }

    void theSeekKeysLandOnTheEdges()
    {
        QFETCH(int, key);
        QFETCH(CutMarkSamples::Edge, edge);
        RealMediaWindowRig rig;
        openPaused(rig);
        EditModel& edits = rig.window.edits();
        const CutMarkSamples& marks = edits.mark();
        // 4.5 s and 9.25 s are whole numbers of samples, 198 450 and 407 925, and whole
        // milliseconds too. The place sought can therefore be compared exactly, where the click
        // above needs a tolerance.
        edits.pressStart(qint64(4.5 * Rate), Rate);
        edits.pressEnd(qint64(9.25 * Rate));
        // The focus is on the playlist, for which Home and End alone have a meaning of their own;
        // with Alt they have to reach the seek even from there.
        rig.cut().lstPlayList->setFocus();
        QTest::keyClick(rig.cut().lstPlayList, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(rig.window.playerController().playPosition().sample, marks.edge(edge));
        QCOMPARE(rig.cut().Pos->Value(), float(marks.edgeMs(edge)));
        // The mark stays as it was.
        QCOMPARE(marks.start(), qint64(4.5 * Rate));
        QCOMPARE(marks.end(), qint64(9.25 * Rate));
    }
};

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code of a Q_OBJECT class declared in a source file.
QTEST_MAIN(TestStripPointer)
#include "test_strip_pointer.moc"
