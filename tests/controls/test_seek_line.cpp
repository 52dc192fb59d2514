/*
 * Drives the seek line through its setters and through synthetic mouse, key and accessibility
 * input, then checks its value, the thumb's place and the painted clip mark. Positions are in
 * units: the line's width stands for Length plus room for the thumb, so tests convert between
 * units and pixels before they compare. A bar press or a thumb drag moves the value at once, but
 * Scroll is raised only on release; SeekTo moves it without Scroll. A container is rebuilt around
 * the line for a test function or data row, and the thumb is looked up as the line's child.
 */
#include "ControlTestKit.h"
#include "controls/CustomControl.h"
#include "controls/PropertyBag.h"
#include "controls/SeekLine.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

namespace {

const QColor Backdrop(255, 255, 255);
const QColor MarkBlue(0, 0, 255);
constexpr int Width = 233;
// Holds only for a width of 233, a Length of 180 and the 19-pixel thumb: 19 * 180 / 233 = 14.68,
// cut to 14.
constexpr float Units = 194; // 180 + floor(19 * 180 / 233)
constexpr int MarkRow = 9;   // the bar's inner top (8) plus a quarter of its inner height

// Pixels of a unit position on the 233-pixel, 194-unit line.
double pixelsOf(double units)
{
    return units * Width / Units;
}

// The line as it paints itself, without the thumb on top.
QImage barAndMark(SeekLine& line)
{
    QImage image(line.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents. Starting from transparent also lets a test tell rows
    // the line painted from rows it left alone.
    image.fill(Qt::transparent);
    // Empty render flags leave out the child widgets, and so the thumb, as well as the window
    // background.
    line.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The first and one past the last blue pixel in the mark's row, or (-1, -1).
std::pair<int, int> blueRun(const QImage& image)
{
    int first = -1, end = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (rgbAt(image, x, MarkRow) == MarkBlue) {
            if (first < 0)
                first = x;
            end = x + 1;
        }
    }
    return {first, end};
}

} // namespace

class SeekLineTest : public QObject
{
    Q_OBJECT

private:
    // Owns the line, which is created as its child; the raw pointer below is only a shortcut to
    // it.
    std::unique_ptr<QWidget> container;
    SeekLine* line = nullptr;

    CustomControl* thumb() { return line->findChild<CustomControl*>(); }

    // The seek bar of the window: 233 pixels wide, a file of 180 seconds.
    void makeSeekBar()
    {
        // The width has to be in place before Length, because the scale is worked out from it: at
        // the initial 320 pixels a Length of 180 would give 190 units instead of 194.
        line->setGeometry(10, 10, Width, 20);
        line->setLength(180);
    }

    void pressOnBar(double units, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouse(*line, QEvent::MouseButtonPress, {pixelsOf(units), 10}, button, button);
    }

    void releaseOnBar(Qt::MouseButton button = Qt::LeftButton)
    {
        // The released button is named as the cause but is no longer among those held, as in a
        // real release event.
        sendMouse(*line, QEvent::MouseButtonRelease, {100, 10}, button, Qt::NoButton);
    }

    // Moves the pointer, held down on the thumb, to an x on the line.
    void dragPointerTo(int lineX, Qt::MouseButtons held = Qt::LeftButton)
    {
        // The event carries thumb coordinates, so the thumb's present x is taken off. With the
        // thumb at 204, a pointer at 214 on the line is sent as 10. The x has to be read anew for
        // a step, as the previous one may have moved the thumb.
        sendMouse(*thumb(), QEvent::MouseMove, QPointF(lineX - thumb()->x(), 10), Qt::NoButton,
                  held);
    }

private slots:
    void init()
    {
        container = makeContainer(Backdrop, QSize(400, 60));
        line = new SeekLine(container.get());
    }

    void cleanup()
    {
        // Deletes the line along with its parent, so the pointer is cleared afterwards to leave
        // nothing dangling.
        container.reset();
        line = nullptr;
    }

    void newControlHasTheSeekThumbOnALightGreenBar()
    {
        QCOMPARE(line->PictureId(), 6);
        QCOMPARE(line->Length(), 0.0f);
        QCOMPARE(line->Value(), 0.0f);
        QCOMPARE(line->BackColor(), 0x80FF80u);
        QCOMPARE(line->StartClipMark(), false);
        QCOMPARE(line->ClipMarkVisible(), false);
        QCOMPARE(line->size(), QSize(320, 20));
        QCOMPARE(thumb()->size(), QSize(19, 20));
        QCOMPARE(rgbAt(barAndMark(*line), 200, 10), QColor(128, 255, 128));
    }

    void newControlMeasuresInTwips()
    {
        // Before a Length is set the scale is 15 units to the pixel, 4800 across 320 pixels, so
        // 1500 lands on 100.
        line->SeekTo(1500);
        QCOMPARE(thumb()->x(), 100);
    }

    void lengthMakesRoomForTheThumb()
    {
        makeSeekBar();
        line->SeekTo(180);
        QCOMPARE(thumb()->x(), 216); // 180 of 194 units across 233 pixels
        // SeekTo goes past Length without clamping: 194 units are the full width, so the thumb's
        // left edge meets the line's right end.
        line->SeekTo(194);
        QCOMPARE(thumb()->x(), Width);
        QCOMPARE(line->Length(), 180.0f);
    }

    void pressOnTheBarMovesTheThumbAndReleaseScrolls_data()
    {
        QTest::addColumn<double>("pressAt");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("button");
        // A press beyond Length is clamped to it: 190 gives 180, although the scale itself runs on
        // to 194.
        QTest::newRow("past the end") << 190.0 << 180.0f << int(Qt::LeftButton);
        QTest::newRow("middle") << 90.0 << 90.0f << int(Qt::LeftButton);
        QTest::newRow("right button") << 45.0 << 45.0f << int(Qt::RightButton);
        QTest::newRow("start") << 0.0 << 0.0f << int(Qt::LeftButton);
    }

    void pressOnTheBarMovesTheThumbAndReleaseScrolls()
    {
        QFETCH(double, pressAt);
        QFETCH(float, value);
        QFETCH(int, button);
        makeSeekBar();
        QSignalSpy scrolls(line, &SeekLine::Scroll);
        pressOnBar(pressAt, Qt::MouseButton(button));
        // Checked before the release: the press alone moves the value, with no Scroll yet. The
        // tolerance covers the trip from units to pixels and back.
        QVERIFY(qAbs(line->Value() - value) < 1e-3f);
        QCOMPARE(scrolls.count(), 0);
        releaseOnBar(Qt::MouseButton(button));
        QCOMPARE(scrolls.count(), 1);
    }

    void pressLeftOfTheBarDoesNothing()
    {
        makeSeekBar();
        line->SeekTo(50);
        // A press outside the line is ignored, not clamped, so the value stays at 50 and does not
        // drop to 0.
        sendMouse(*line, QEvent::MouseButtonPress, {-3, 10}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(line->Value(), 50.0f);
    }

    void movingWithTheButtonHeldAfterABarPressSeeksUnderThePointer()
    {
        makeSeekBar();
        pressOnBar(90);
        sendMouse(*line, QEvent::MouseMove, {pixelsOf(150), 10}, Qt::NoButton, Qt::LeftButton);
        QVERIFY(qAbs(line->Value() - 150.0f) < 1e-3f);
        // Moving on without the button drags nothing.
        sendMouse(*line, QEvent::MouseMove, {pixelsOf(40), 10}, Qt::NoButton, Qt::NoButton);
        QVERIFY(qAbs(line->Value() - 150.0f) < 1e-3f);
    }

    void seekToIsNotClampedAndRaisesNoScroll_data()
    {
        QTest::addColumn<float>("value");
        QTest::newRow("past the end") << 200.0f;
        QTest::newRow("before the start") << -5.0f;
        QTest::newRow("inside") << 90.0f;
        QTest::newRow("fraction") << 37.25f;
    }

    void seekToIsNotClampedAndRaisesNoScroll()
    {
        QFETCH(float, value);
        makeSeekBar();
        QSignalSpy scrolls(line, &SeekLine::Scroll);
        line->SeekTo(value);
        QCOMPARE(line->Value(), value);
        QCOMPARE(scrolls.count(), 0);
    }

    void clipMarkFollowsTheThumb_data()
    {
        QTest::addColumn<float>("startAt");
        QTest::addColumn<QList<float>>("seeks");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("width");
        QTest::newRow("30 to 75") << 30.0f << QList<float>{75} << 30.0f << 45.0f;
        // Going left of the mark's start moves the start along: the mark from 30 becomes one at 20
        // with no width.
        QTest::newRow("back to 20 restarts") << 30.0f << QList<float>{75, 20} << 20.0f << 0.0f;
        QTest::newRow("half a unit back restarts") << 30.0f << QList<float>{29.5f} << 29.5f << 0.0f;
        QTest::newRow("restarted, then on to 50")
            << 30.0f << QList<float>{75, 20, 50} << 20.0f << 30.0f;
        QTest::newRow("100 to 170, under the thumb")
            << 100.0f << QList<float>{170} << 100.0f << 70.0f;
        // The thumb is 19 * 194 / 233 = 15.82 units wide, so the last thumb width begins at 180 -
        // 15.82 = 164.18. This row and the next fall on either side of it, and the reported width
        // stays value minus start on both.
        QTest::newRow("just before the last thumb width")
            << 100.0f << QList<float>{164} << 100.0f << 64.0f;
        QTest::newRow("just inside the last thumb width")
            << 100.0f << QList<float>{165} << 100.0f << 65.0f;
        QTest::newRow("started, not moved") << 42.0f << QList<float>{} << 42.0f << 0.0f;
    }

    void clipMarkFollowsTheThumb()
    {
        QFETCH(float, startAt);
        QFETCH(QList<float>, seeks);
        QFETCH(float, left);
        QFETCH(float, width);
        makeSeekBar();
        line->SeekTo(startAt);
        // The mark starts at the thumb's present value, so the seek to startAt has to come first.
        // Starting it also makes it visible.
        line->setStartClipMark(true);
        QVERIFY(line->ClipMarkVisible());
        for (float to : seeks)
            line->SeekTo(to);
        QCOMPARE(line->ClipMarkLeft(), left);
        QVERIFY2(qAbs(line->ClipMarkWidth() - width) < 1e-3f,
                 qPrintable(QString::number(line->ClipMarkWidth())));
    }

    void clipMarkIsDrawnFromItsStartToTheThumb()
    {
        makeSeekBar();
        line->SeekTo(30);
        line->setStartClipMark(true);
        line->SeekTo(75);
        const auto [first, end] = blueRun(barAndMark(*line));
        // 30 and 75 units are 36.03 and 90.08 pixels, so the blue run covers columns 36 up to, but
        // not including, 90.
        QCOMPARE(first, qRound(pixelsOf(30)));
        QCOMPARE(end, qRound(pixelsOf(75)));
    }

    void nearTheEndTheMarkReachesThreeQuartersUnderTheThumb()
    {
        makeSeekBar();
        line->SeekTo(100);
        line->setStartClipMark(true);
        line->SeekTo(170);
        // 70 + 15.82 - 4 units: the thumb is 15.82 units wide, and 16 / 4 = 4.
        const auto [first, end] = blueRun(barAndMark(*line));
        QCOMPARE(first, qRound(pixelsOf(100)));
        QCOMPARE(end, qRound(pixelsOf(100 + 81.8197)));
        // The extra reach is in the painting only; the reported width is still 170 - 100.
        QVERIFY(qAbs(line->ClipMarkWidth() - 70.0f) < 1e-3f);
    }

    void endingTheMarkFreezesIt()
    {
        makeSeekBar();
        line->SeekTo(30);
        line->setStartClipMark(true);
        line->SeekTo(75);
        line->setStartClipMark(false);
        line->SeekTo(120);
        // 10 lies left of the mark's start, which would restart a running mark. An ended one keeps
        // its start of 30 and its width of 45.
        line->SeekTo(10);
        QCOMPARE(line->Value(), 10.0f);
        QCOMPARE(line->ClipMarkLeft(), 30.0f);
        QCOMPARE(line->ClipMarkWidth(), 45.0f);
        QVERIFY(line->ClipMarkVisible());
        const auto [first, end] = blueRun(barAndMark(*line));
        QCOMPARE(first, qRound(pixelsOf(30)));
        QCOMPARE(end, qRound(pixelsOf(75)));
    }

    void hidingTheMarkKeepsItsPlace()
    {
        makeSeekBar();
        line->SeekTo(30);
        line->setStartClipMark(true);
        line->SeekTo(75);
        line->setClipMarkVisible(false);
        // With the mark hidden no blue pixel is left, and blueRun reports that as (-1, -1).
        QCOMPARE(blueRun(barAndMark(*line)), std::make_pair(-1, -1));
        line->setClipMarkVisible(true);
        QCOMPARE(line->ClipMarkLeft(), 30.0f);
        QCOMPARE(line->ClipMarkWidth(), 45.0f);
        QCOMPARE(blueRun(barAndMark(*line)).first, qRound(pixelsOf(30)));
    }

    void markShownBeforeItWasStartedSitsAtItsDesignPlace()
    {
        line->setClipMarkVisible(true);
        // 56 pixels into the bar (past its one-pixel border), 97 pixels wide.
        QCOMPARE(blueRun(barAndMark(*line)), std::make_pair(57, 57 + 97));
        // The place of a mark that was never started is kept in pixels, so neither the new width
        // nor the new scale moves it.
        line->setGeometry(0, 0, Width, 20);
        line->setLength(180);
        QCOMPARE(blueRun(barAndMark(*line)), std::make_pair(57, 57 + 97));
    }

    void newLengthKeepsTheThumbInPlaceOnScreen()
    {
        line->SeekTo(1500); // twips: 100 pixels in
        line->setLength(180);
        // 180 + floor(19 * 180 / 320) = 190 units across 320 pixels.
        QCOMPARE(thumb()->x(), 100);
        // The pixel position is kept and the value is converted: 100 of 320 pixels were 1500 of
        // 4800 units and are now 59.375 of 190.
        QCOMPARE(line->Value(), 1500.0f * 190 / 4800);
    }

    void lengthZeroKeepsTheScale()
    {
        makeSeekBar();
        line->SeekTo(90);
        const int at90 = thumb()->x();
        line->setLength(0);
        QCOMPARE(line->Length(), 0.0f);
        // Seeking to 0 first makes the next call really move the thumb; otherwise it would still
        // stand at the old place and prove nothing about the scale.
        line->SeekTo(0);
        line->SeekTo(90);
        QCOMPARE(thumb()->x(), at90);
    }

    void draggingTheThumbKeepsTheGrabPointAndDropsStepsPastTheEnd()
    {
        makeSeekBar();
        line->SeekTo(170);
        QCOMPARE(thumb()->x(), 204);
        QSignalSpy scrolls(line, &SeekLine::Scroll);
        sendMouse(*thumb(), QEvent::MouseButtonPress, {5, 10}, Qt::LeftButton, Qt::LeftButton);

        // The thumb was grabbed 5 pixels from its left edge, so a pointer at 214 puts it at 209.
        // Five pixels are 5 * 194 / 233 = 4.163 units, added to 170.
        dragPointerTo(214); // five pixels on: about 174.16
        QCOMPARE(thumb()->x(), 209);
        const float lastInside = line->Value();
        QVERIFY(qAbs(lastInside - 174.163f) < 1e-2f);

        dragPointerTo(260); // past the end: dropped, not clamped
        dragPointerTo(400);
        QCOMPARE(line->Value(), lastInside);
        QCOMPARE(thumb()->x(), 209);
        QCOMPARE(scrolls.count(), 0);

        dragPointerTo(150); // back inside: the grab point is still under the pointer
        // Dropped steps leave the grab offset alone. The thumb returns to 145, so the pointer at
        // 150 is again 5 pixels into it.
        QCOMPARE(thumb()->x() + 5, 150);
        sendMouse(*thumb(), QEvent::MouseButtonRelease, {5, 10}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(scrolls.count(), 1);
    }

    void draggingBeforeTheStartIsDropped()
    {
        makeSeekBar();
        line->SeekTo(3);
        sendMouse(*thumb(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        // Twenty pixels left of the grab point is about 16.7 units, which would take 3 below zero.
        // The step is dropped, so the value stays at 3 and is not set to 0.
        dragPointerTo(thumb()->x() + 10 - 20);
        QCOMPARE(line->Value(), 3.0f);
    }

    void onlyTheLeftButtonDrags()
    {
        makeSeekBar();
        line->SeekTo(50);
        QSignalSpy scrolls(line, &SeekLine::Scroll);
        sendMouse(*thumb(), QEvent::MouseButtonPress, {5, 10}, Qt::RightButton, Qt::RightButton);
        dragPointerTo(thumb()->x() + 40, Qt::RightButton);
        // Adding the left button midway does not start a drag, because the press on the thumb was
        // made with the right one.
        dragPointerTo(thumb()->x() + 60, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(line->Value(), 50.0f);
        sendMouse(*thumb(), QEvent::MouseButtonRelease, {5, 10}, Qt::RightButton, Qt::NoButton);
        // The release raises Scroll even though nothing was dragged.
        QCOMPARE(scrolls.count(), 1);
    }

    void draggedMarkFollowsTheThumb()
    {
        makeSeekBar();
        line->SeekTo(30);
        line->setStartClipMark(true);
        sendMouse(*thumb(), QEvent::MouseButtonPress, {5, 10}, Qt::LeftButton, Qt::LeftButton);
        // The 5 makes up for the grab point, so the thumb moves 24 pixels, or 24 * 194 / 233 =
        // 19.98 units.
        dragPointerTo(thumb()->x() + 5 + 24);
        QCOMPARE(line->ClipMarkLeft(), 30.0f);
        QVERIFY(qAbs(line->ClipMarkWidth() - line->Value() + 30.0f) < 1e-3f);
        QVERIFY(line->ClipMarkWidth() > 19.0f);
    }

    void layoutFollowsTheThumbFamily_data()
    {
        QTest::addColumn<int>("pictureId");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("barTop");
        QTest::newRow("seek thumb") << 6 << 20 << 7;
        // The bar is 6 pixels tall and centred: (11 - 6) / 2 = 2.5 shows up at row 3, and in the
        // same way 16.5 at row 17 for the round button.
        QTest::newRow("volume handle, half a pixel drawn lower") << 22 << 11 << 3;
        QTest::newRow("round button") << 0 << 39 << 17;
    }

    void layoutFollowsTheThumbFamily()
    {
        QFETCH(int, pictureId);
        QFETCH(int, height);
        QFETCH(int, barTop);
        makeSeekBar();
        // Moves the thumb off zero first, so that the return to 0 caused by the new picture can be
        // seen.
        line->SeekTo(50);
        line->setPictureId(pictureId);
        QCOMPARE(line->height(), height);
        QCOMPARE(line->Value(), 0.0f);
        QCOMPARE(thumb()->pos(), QPoint(0, 0));
        const QImage painted = barAndMark(*line);
        // Transparent rows directly above and below the bar prove both its top and its height of 6
        // pixels.
        QCOMPARE(qAlpha(painted.pixel(100, barTop - 1)), 0);
        QCOMPARE(qAlpha(painted.pixel(100, barTop)), 255);
        QCOMPARE(qAlpha(painted.pixel(100, barTop + 5)), 255);
        QCOMPARE(qAlpha(painted.pixel(100, barTop + 6)), 0);
        QCOMPARE(rgbAt(painted, 100, barTop + 2), QColor(128, 255, 128));
    }

    void backColourPaintsTheBar()
    {
        line->setBackColor(0xFF0000);
        QCOMPARE(line->BackColor(), 0xFF0000u);
        // Red is in the low byte of the colour number, so 0xFF0000 paints blue.
        QCOMPARE(rgbAt(barAndMark(*line), 150, 10), QColor(0, 0, 255));
    }

    void sizeGivenWhileHiddenCountsBeforeLaterSettings()
    {
        // The window sizes its bars before it is shown and sets them up right after.
        line->setGeometry(10, 10, Width, 20);
        line->setLength(180);
        line->SeekTo(180);
        // Qt holds back the resize event of a hidden widget until it is shown. Were the line to
        // lay itself out again on that late event, the value would fall to 0, as it does after a
        // real resize.
        container->show();
        QVERIFY(QTest::qWaitForWindowExposed(container.get()));
        QCOMPARE(line->Value(), 180.0f);
        QCOMPARE(thumb()->x(), 216);
    }

    void resizingLaysTheLineOutAgain()
    {
        makeSeekBar();
        container->show();
        QVERIFY(QTest::qWaitForWindowExposed(container.get()));
        line->SeekTo(90);
        // The container is already on screen, so the resize takes effect at once, and the new
        // layout puts the thumb back at the start.
        line->resize(300, 20);
        QCOMPARE(line->Value(), 0.0f);
        QCOMPARE(thumb()->x(), 0);
    }

    void writtenPropertiesLeaveOutDefaults()
    {
        PropertyBag fresh;
        line->WriteProperties(fresh);
        // Both are written although nothing was set, since a new line has 6 and light green where
        // a bag without these keys reads as 0 and black.
        QCOMPARE(fresh.keys(), QStringList({"PictureId", "BackColor"}));
        QCOMPARE(fresh.read("PictureId", 0).toInt(), 6);
        QCOMPARE(fresh.read("BackColor", 0).toUInt(), 0x80FF80u);

        makeSeekBar();
        line->setStartClipMark(true);
        PropertyBag marked;
        line->WriteProperties(marked);
        // Only setStartClipMark was called, but ClipMarkVisible is stored too, because starting
        // the mark shows it.
        QCOMPARE(marked.keys(), QStringList({"Length", "PictureId", "BackColor", "StartClipMark",
                                             "ClipMarkVisible"}));
        QCOMPARE(marked.read("Length", 0.0f).toFloat(), 180.0f);
    }

    void readPropertiesNeverStartsTheMark()
    {
        line->ReadProperties(PropertyBag{{"Length", 180.0f},
                                         {"PictureId", 6},
                                         {"BackColor", 0x80FF80u},
                                         {"StartClipMark", true},
                                         {"ClipMarkVisible", true}});
        QCOMPARE(line->Length(), 180.0f);
        // The stored flag is true but is not taken over, while the mark's visibility below is.
        QCOMPARE(line->StartClipMark(), false);
        QCOMPARE(line->ClipMarkVisible(), true);
        QCOMPARE(line->BackColor(), 0x80FF80u);
    }

    void missingPropertiesGiveTheButtonThumbAndABlackBar()
    {
        line->ReadProperties(PropertyBag());
        QCOMPARE(line->PictureId(), 0);
        QCOMPARE(thumb()->size(), QSize(37, 39));
        QCOMPARE(line->height(), 39);
        QCOMPARE(line->BackColor(), 0u);
        QCOMPARE(line->Length(), 0.0f);
    }

    void lengthIsReadBeforeTheThumbFamily()
    {
        // Length is applied with the thumb still the seek thumb, 19 pixels wide:
        // 1000 + floor(19 * 1000 / 120) = 1158 units across the line.
        line->setGeometry(0, 0, 120, 20);
        line->ReadProperties(PropertyBag{{"Length", 1000.0f}, {"PictureId", 22}});
        line->SeekTo(1000);
        QCOMPARE(thumb()->x(), qRound(1000.0 * 120 / 1158));
    }

    void accessibleAsASliderWithItsValue()
    {
        makeSeekBar();
        line->setAccessibleName("Seek");
        line->SeekTo(42);
        QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(line);
        QVERIFY(slider);
        QCOMPARE(slider->role(), QAccessible::Slider);
        QCOMPARE(slider->text(QAccessible::Name), QString("Seek"));
        QCOMPARE(slider->text(QAccessible::Value), QString("42"));
    }

    // With the focus, the keys move the thumb as a press would: the owner hears of it through
    // Scroll, and the thumb stays within 0..Length.
    void keysMoveTheThumbAndScroll_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("from");
        QTest::addColumn<float>("to");
        // The step is 180 / 100 = 1.8 while no key step has been set, and a page key takes ten of
        // them, 18.
        QTest::newRow("right: a hundredth of Length") << int(Qt::Key_Right) << 90.0f << 91.8f;
        QTest::newRow("up") << int(Qt::Key_Up) << 90.0f << 91.8f;
        QTest::newRow("left") << int(Qt::Key_Left) << 90.0f << 88.2f;
        QTest::newRow("down") << int(Qt::Key_Down) << 90.0f << 88.2f;
        QTest::newRow("page up: ten steps") << int(Qt::Key_PageUp) << 90.0f << 108.0f;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 90.0f << 72.0f;
        QTest::newRow("home") << int(Qt::Key_Home) << 90.0f << 0.0f;
        QTest::newRow("end") << int(Qt::Key_End) << 90.0f << 180.0f;
        // 1 - 1.8 would be below zero and is clamped to 0; likewise 179 + 1.8 stops at 180. Scroll
        // is still expected once in both rows.
        QTest::newRow("left at the start stays") << int(Qt::Key_Left) << 1.0f << 0.0f;
        QTest::newRow("right at the end stays") << int(Qt::Key_Right) << 179.0f << 180.0f;
    }
    void keysMoveTheThumbAndScroll()
    {
        QFETCH(int, key);
        QFETCH(float, from);
        QFETCH(float, to);
        makeSeekBar();
        line->SeekTo(from);
        QSignalSpy scrolled(line, &SeekLine::Scroll);

        // keyClick sends a press and a release, and the pair has to raise Scroll just once.
        QTest::keyClick(line, Qt::Key(key));

        QVERIFY2(qAbs(line->Value() - to) < 1e-3f, qPrintable(QString::number(line->Value())));
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(line->focusPolicy(), Qt::StrongFocus);
    }

    void aSetKeyStepIsTheArrowsStep()
    {
        makeSeekBar();
        // Replaces the hundredth of Length, so the arrow goes from 20 to 25 and not to 21.8.
        line->setKeyStep(5);
        line->SeekTo(20);
        QTest::keyClick(line, Qt::Key_Right);
        QCOMPARE(line->Value(), 25.0f);
    }

    // Assistive technology reads the value in the owner's words and the range, and can set it.
    void assistiveTechnologyReadsAndSetsTheValue()
    {
        makeSeekBar();
        line->setValueText([](float value) { return QString("%1 seconds").arg(value); });
        line->SeekTo(30);
        QSignalSpy scrolled(line, &SeekLine::Scroll);
        QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(line);
        QVERIFY(slider);
        QCOMPARE(slider->role(), QAccessible::Slider);
        QCOMPARE(slider->text(QAccessible::Value), QString("30 seconds"));
        QAccessibleValueInterface* value = slider->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toDouble(), 30.0);
        QCOMPARE(value->minimumValue().toDouble(), 0.0);
        // The range ends at Length, not at the 194 units of the scale, which include the room for
        // the thumb.
        QCOMPARE(value->maximumValue().toDouble(), 180.0);
        QCOMPARE(value->minimumStepSize().toFloat(), 1.8f);

        // Unlike SeekTo, this path clamps to Length and raises Scroll, so the owner learns of the
        // change as it does with a key press.
        value->setCurrentValue(200.0);

        QCOMPARE(line->Value(), 180.0f);
        QCOMPARE(scrolled.count(), 1);
    }
};

QTEST_MAIN(SeekLineTest)
#include "test_seek_line.moc"
