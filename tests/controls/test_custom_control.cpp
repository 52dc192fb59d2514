/*
 * Drives a CustomControl with mouse events and compares what its container shows, pixel for pixel,
 * with looks put together from the skin's bitmaps and masks. Every test and data row gets a new
 * container and control, with the cursor parked away from the control. Tests about hovering show
 * the container as a window and wait for ticks of the control's timer, since that is when the
 * normal look comes back; the others send events straight to the control without showing it.
 * Signals are recorded by spies, and their arguments are compared as one value.
 */
#include "ControlTestKit.h"
#include "controls/CustomControl.h"
#include "controls/PropertyBag.h"
#include "resources/Skin.h"

#include <QAccessible>
#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Wherever the mask lets the container through, this magenta must appear.
const QColor Backdrop(255, 0, 255);

// A look as it must appear on the backdrop: the bitmap where the mask is solid, the
// backdrop where the mask is exactly black.
QImage expectedLook(const QString& bitmap, const QString& mask)
{
    QImage look = loadSkinBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    if (mask.isEmpty())
        return look;
    const QImage maskImage = loadSkinBitmap(mask);
    // The mask is read at the bitmap's own coordinates, so it must be at least as large as the
    // bitmap.
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x) {
            // The alpha byte is dropped before comparing: opaque black 0xff000000 becomes 0 and is
            // see-through, while 0xff010101 becomes 0x010101 and stays solid.
            if ((maskImage.pixel(x, y) & 0xffffff) == 0)
                look.setPixel(x, y, Backdrop.rgb());
        }
    }
    return look;
}

QImage shown(const CustomControl& control)
{
    // Converted to the same format as expectedLook(), because images of different formats do not
    // compare equal.
    return shownOnContainer(control).convertToFormat(QImage::Format_RGB32);
}

// Gathers the four arguments of a mouse signal, so that one comparison checks them all and a
// failure prints them all.
struct MouseReport
{
    short button;
    short shift;
    float x;
    float y;

    // Positions are compared exactly, so the tests use values that a float holds without rounding,
    // such as 5.5 and 7.25.
    bool operator==(const MouseReport&) const = default;
};

// QCOMPARE finds this through the argument's namespace and frees the returned text itself, so it
// must be newly allocated, as QTest::toString does.
char* toString(const MouseReport& report)
{
    return QTest::toString(QString("button %1, shift %2, at %3, %4")
                               .arg(report.button)
                               .arg(report.shift)
                               .arg(report.x)
                               .arg(report.y));
}

// Expects the signal's arguments in the order button, shift, x, y.
MouseReport reportOf(const QList<QVariant>& arguments)
{
    return {arguments[0].value<short>(), arguments[1].value<short>(), arguments[2].toFloat(),
            arguments[3].toFloat()};
}

} // namespace

class CustomControlTest : public QObject
{
    Q_OBJECT

private:
    // Owns the control too, as the control's parent; the pointer below only refers to it.
    std::unique_ptr<QWidget> container;
    CustomControl* control = nullptr;

    // The container shown as a window, with the control at (20, 20).
    void showOnScreen()
    {
        container->show();
        QVERIFY(QTest::qWaitForWindowExposed(container.get()));
    }

    // Relies on the control keeping its timer as a child object. The tests use the timer to wait
    // for real ticks instead of sleeping for a guessed time.
    QTimer* hoverTimer() { return control->findChild<QTimer*>(); }

    // A point inside the container but clear of the control: from (20, 20), a control of 37 by 39
    // reaches only to (56, 58).
    QPoint outside() const { return container->mapToGlobal(QPoint(300, 100)); }

private slots:
    void init()
    {
        container = makeContainer(Backdrop);
        control = new CustomControl(container.get());
        control->move(20, 20);
        // A cursor left over the control by an earlier test would otherwise count as hovering.
        QCursor::setPos(outside());
    }

    void cleanup()
    {
        // Deletes the control along with its parent, so the pointer is cleared next.
        container.reset();
        control = nullptr;
    }

    void newControlShowsTheForwardButtonThroughItsDisc()
    {
        QCOMPARE(control->PictureId(), 0);
        QCOMPARE(control->size(), QSize(37, 39));
        QCOMPARE(shown(*control), expectedLook("FORWARDUP", "CIRCLEMASK"));
        // The expected look is built from the same mask, so this checks separately that the corner
        // really is see-through.
        QCOMPARE(rgbAt(shown(*control), 0, 0), Backdrop);
    }

    void pictureIdShowsTheNormalLookOfItsFamily_data()
    {
        QTest::addColumn<int>("pictureId");
        QTest::addColumn<QString>("bitmap");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QSize>("size");
        // In the two digit rows the number is the digit plus 11: 14 shows 3 and 20 shows 9. An
        // empty mask name stands for an opaque picture.
        QTest::newRow("digit 3") << 14 << "NUM3"
                                 << "" << QSize(14, 20);
        QTest::newRow("seek thumb") << 6 << "TRACKPOSUP"
                                    << "TRACKPOSMASK" << QSize(19, 20);
        QTest::newRow("volume handle") << 22 << "VOLUMEHANDLE"
                                       << "" << QSize(14, 11);
        QTest::newRow("start bracket") << 7 << "STARTLINE"
                                       << "STARTLINEMASK" << QSize(25, 54);
        QTest::newRow("end bracket") << 8 << "ENDLINE"
                                     << "ENDLINEMASK" << QSize(25, 54);
        QTest::newRow("close") << 9 << "CLOSEAPPUP"
                               << "CLOSEMASK" << QSize(15, 15);
        QTest::newRow("minimise") << 10 << "MINIMIZEDUP"
                                  << "MINIMIZEDMASK" << QSize(15, 15);
        QTest::newRow("open") << 5 << "OPENUP"
                              << "CIRCLEMASK" << QSize(37, 39);
        QTest::newRow("digit 9") << 20 << "NUM9"
                                 << "" << QSize(14, 20);
        QTest::newRow("colon") << 21 << "COLON"
                               << "" << QSize(14, 20);
        QTest::newRow("minus") << 23 << "NEGATIVE"
                               << "" << QSize(14, 20);
        QTest::newRow("blank") << 24 << "BLANKSPACE"
                               << "" << QSize(14, 20);
    }

    void pictureIdShowsTheNormalLookOfItsFamily()
    {
        QFETCH(int, pictureId);
        QFETCH(QString, bitmap);
        QFETCH(QString, mask);
        QFETCH(QSize, size);
        control->setPictureId(pictureId);
        QCOMPARE(control->PictureId(), pictureId);
        QCOMPARE(control->size(), size);
        QCOMPARE(shown(*control), expectedLook(bitmap, mask));
    }

    // A digit has a single bitmap, so neither a move nor a press may change what is shown.
    void digitLooksTheSameHoveredAndPressed()
    {
        control->setPictureId(14);
        sendMouse(*control, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(shown(*control), expectedLook("NUM3", ""));
        sendMouse(*control, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(shown(*control), expectedLook("NUM3", ""));
    }

    void numbersOutsideTheSkinAreStoredAndChangeNothing_data()
    {
        QTest::addColumn<int>("pictureId");
        QTest::newRow("26") << 26;
        QTest::newRow("-1") << -1;
        QTest::newRow("25, the tab the skin does not carry") << 25;
    }

    void numbersOutsideTheSkinAreStoredAndChangeNothing()
    {
        QFETCH(int, pictureId);
        // Starts from a valid picture, so that there is a known look and size to keep. The bad
        // number is still reported by PictureId(), while the control goes on showing the 3 at 14
        // by 20.
        control->setPictureId(14);
        control->setPictureId(pictureId);
        QCOMPARE(control->PictureId(), pictureId);
        QCOMPARE(control->size(), QSize(14, 20));
        QCOMPARE(shown(*control), expectedLook("NUM3", ""));
    }

    void containerCannotResizeTheControl()
    {
        control->setPictureId(6);
        // The size always follows the picture. Requests that are too large, too narrow or too tall
        // are all turned back to the thumb's 19 by 20.
        control->resize(30, 30);
        QCOMPARE(control->size(), QSize(19, 20));
        control->setGeometry(0, 0, 5, 80);
        QCOMPARE(control->size(), QSize(19, 20));
    }

    void writingTheSameNumberAgainShowsTheNormalLookAgain()
    {
        control->setPictureId(6);
        sendMouse(*control, QEvent::MouseMove, {3, 10}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(shown(*control), expectedLook("TRACKPOSOVER", "TRACKPOSMASK"));
        // Setting a number that is already set must still do its work: an early return for an
        // unchanged value would leave the hover look in place.
        control->setPictureId(6);
        QCOMPARE(shown(*control), expectedLook("TRACKPOSUP", "TRACKPOSMASK"));
        QCOMPARE(control->size(), QSize(19, 20));
    }

    void familyWithoutMaskLeavesTheControlOpaque()
    {
        control->setPictureId(14);
        // Picture 0 is see-through at the corners on a new control, but not after a picture
        // without a mask: going through 14 switches the mask off, and returning to 0 does not
        // bring it back.
        control->setPictureId(0);
        const QImage look = shown(*control);
        QCOMPARE(look, loadSkinBitmap("FORWARDUP").convertToFormat(QImage::Format_RGB32));
        QCOMPARE(rgbAt(look, 0, 0), QColor(Qt::white)); // the artwork's white, not the backdrop
    }

    void hoverLookAtTheFirstMoveNormalLookAtTheTickAfterLeaving()
    {
        showOnScreen();
        QSignalSpy moves(control, &CustomControl::MouseMove);
        QTest::mouseMove(control, QPoint(18, 19));
        QCOMPARE(shown(*control), expectedLook("FORWARDOVER", "CIRCLEMASK"));
        QCOMPARE(moves.count(), 1);
        QVERIFY(hoverTimer()->isActive());
        // The control looks for the departed cursor every 20 milliseconds, so the one-second waits
        // below leave ample room on a slow machine.
        QCOMPARE(hoverTimer()->interval(), 20);

        QTest::mouseMove(control, QPoint(10, 19));
        QCOMPARE(moves.count(), 2);
        QSignalSpy ticks(hoverTimer(), &QTimer::timeout);
        // A tick with the cursor still over the control must keep the hover look and leave the
        // timer running.
        QVERIFY(ticks.wait(1000));
        QCOMPARE(shown(*control), expectedLook("FORWARDOVER", "CIRCLEMASK"));

        QCursor::setPos(outside());
        // The first tick after the cursor has gone brings back the normal look, and the timer then
        // stops instead of running on idly.
        QVERIFY(ticks.wait(1000));
        QCOMPARE(shown(*control), expectedLook("FORWARDUP", "CIRCLEMASK"));
        QVERIFY(!hoverTimer()->isActive());
    }

    void pressedLookHeldOutsideUntilReleaseThenHoverThenNormal()
    {
        showOnScreen();
        QTest::mouseMove(control, QPoint(18, 19));
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(18, 19));
        QCOMPARE(shown(*control), expectedLook("FORWARDDOWN", "CIRCLEMASK"));

        // Dragged away: the control keeps the capture and the pressed look.
        QTest::mouseMove(control, QPoint(200, 80));
        QCursor::setPos(outside());
        QSignalSpy ticks(hoverTimer(), &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        // Two ticks pass with the cursor outside, to show that the timer does not end the pressed
        // look while the button is held.
        QVERIFY(ticks.wait(1000));
        QCOMPARE(shown(*control), expectedLook("FORWARDDOWN", "CIRCLEMASK"));

        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(200, 80));
        // The release itself gives the hover look, even though it happens outside; only the next
        // tick finds the cursor gone and shows the normal look.
        QCOMPARE(shown(*control), expectedLook("FORWARDOVER", "CIRCLEMASK"));
        QVERIFY(ticks.wait(1000));
        QCOMPARE(shown(*control), expectedLook("FORWARDUP", "CIRCLEMASK"));
    }

    void pressWithoutAMoveFirstStillReturnsToNormal()
    {
        showOnScreen();
        // No move has come before this press, so the timer must get started without one. Otherwise
        // the hover look left by the release would stay, with no tick to end it.
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(18, 19));
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(18, 19));
        QCOMPARE(shown(*control), expectedLook("FORWARDOVER", "CIRCLEMASK"));
        QSignalSpy ticks(hoverTimer(), &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        QCOMPARE(shown(*control), expectedLook("FORWARDUP", "CIRCLEMASK"));
    }

    void menuOpenedOnAPressEndsThePress_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("pop-up left open") << false;
        QTest::newRow("modal menu, closed after a while") << true;
    }

    void menuOpenedOnAPressEndsThePress()
    {
        QFETCH(bool, modal);
        showOnScreen();
        QMenu menu;
        menu.addAction("Time remaining");
        // The menu is the context object, so the connection ends with it and the handler cannot
        // run on a menu that is gone.
        connect(control, &CustomControl::MouseDown, &menu, [&] {
            if (modal) {
                // Must be set up before exec(), which does not return until the menu closes; the
                // timer fires inside the menu's own event loop.
                QTimer::singleShot(30, &menu, &QMenu::close);
                menu.exec(QCursor::pos());
            } else {
                menu.popup(QCursor::pos());
            }
        });
        QTest::mouseMove(control, QPoint(18, 19));
        // The handler runs within this call. In the modal row the menu has already closed when it
        // returns; in the other row the menu is still open. The look must be the same in both.
        QTest::mousePress(control, Qt::RightButton, {}, QPoint(18, 19));
        // The release goes to the menu, so the control is no longer pressed.
        QCOMPARE(shown(*control), expectedLook("FORWARDOVER", "CIRCLEMASK"));
        // Needed for the pop-up row; in the modal row the menu is closed already.
        menu.close();
        QCursor::setPos(outside());
        QSignalSpy ticks(hoverTimer(), &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        QCOMPARE(shown(*control), expectedLook("FORWARDUP", "CIRCLEMASK"));
        QVERIFY(!hoverTimer()->isActive());
    }

    void mouseDownIsRaisedAfterThePressedLookIsShown()
    {
        QImage lookAtMouseDown;
        // The picture is taken inside the handler, because a check after the event could not tell
        // whether the look changed before or after the signal.
        connect(control, &CustomControl::MouseDown, this,
                [&] { lookAtMouseDown = shown(*control); });
        sendMouse(*control, QEvent::MouseButtonPress, {18, 19}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(lookAtMouseDown, expectedLook("FORWARDDOWN", "CIRCLEMASK"));
    }

    void mouseEventsReportButtonShiftAndPosition_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("buttonCode");
        QTest::addColumn<int>("shiftCode");
        QTest::newRow("left") << int(Qt::LeftButton) << 0 << 1 << 0;
        QTest::newRow("right with Shift")
            << int(Qt::RightButton) << int(Qt::ShiftModifier) << 2 << 1;
        QTest::newRow("middle with Ctrl")
            << int(Qt::MiddleButton) << int(Qt::ControlModifier) << 4 << 2;
        QTest::newRow("left with Alt") << int(Qt::LeftButton) << int(Qt::AltModifier) << 1 << 4;
        // Buttons are coded 1 for left, 2 for right and 4 for middle. Keys add up from 1 for
        // Shift, 2 for Ctrl and 4 for Alt, so all three give 7.
        QTest::newRow("right with all three")
            << int(Qt::RightButton)
            << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 2 << 7;
    }

    void mouseEventsReportButtonShiftAndPosition()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(int, buttonCode);
        QFETCH(int, shiftCode);
        QSignalSpy downs(control, &CustomControl::MouseDown);
        QSignalSpy ups(control, &CustomControl::MouseUp);
        const auto pressed = Qt::MouseButton(button);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        sendMouse(*control, QEvent::MouseButtonPress, {5.5, 7.25}, pressed, pressed, keys);
        // No button is held any more at the release, yet the report must still name the one that
        // was let go. The fractions in the press above show that positions are not rounded.
        sendMouse(*control, QEvent::MouseButtonRelease, {30, 2}, pressed, Qt::NoButton, keys);

        QCOMPARE(downs.count(), 1);
        QCOMPARE(reportOf(downs.first()),
                 (MouseReport{short(buttonCode), short(shiftCode), 5.5f, 7.25f}));
        QCOMPARE(ups.count(), 1);
        QCOMPARE(reportOf(ups.first()),
                 (MouseReport{short(buttonCode), short(shiftCode), 30.0f, 2.0f}));
    }

    void mouseMoveReportsTheButtonsHeld()
    {
        QSignalSpy moves(control, &CustomControl::MouseMove);
        // A move has no button of its own, so the report adds up those held: left 1 plus right 2
        // gives 3. The point lies outside the control, and its negative x must arrive unchanged.
        sendMouse(*control, QEvent::MouseMove, {-4, 50}, Qt::NoButton,
                  Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(reportOf(moves.first()), (MouseReport{3, 1, -4.0f, 50.0f}));
    }

    void clickNeedsALeftPressReleasedOverTheControl_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPointF>("releaseAt");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left, released inside") << int(Qt::LeftButton) << QPointF(10, 10) << 1;
        // The control is 37 wide, so x = 60 lies beyond its right edge and the release does not
        // make a click.
        QTest::newRow("left, released outside") << int(Qt::LeftButton) << QPointF(60, 10) << 0;
        QTest::newRow("right, released inside") << int(Qt::RightButton) << QPointF(10, 10) << 0;
    }

    void clickNeedsALeftPressReleasedOverTheControl()
    {
        QFETCH(int, button);
        QFETCH(QPointF, releaseAt);
        QFETCH(int, clicks);
        QSignalSpy clicked(control, &CustomControl::Click);
        const auto pressed = Qt::MouseButton(button);
        sendMouse(*control, QEvent::MouseButtonPress, {10, 10}, pressed, pressed);
        sendMouse(*control, QEvent::MouseButtonRelease, releaseAt, pressed, Qt::NoButton);
        QCOMPARE(clicked.count(), clicks);
    }

    void doubleClickReportsOneClickAndOneDoubleClick()
    {
        QSignalSpy clicked(control, &CustomControl::Click);
        QSignalSpy doubled(control, &CustomControl::DblClick);
        QSignalSpy downs(control, &CustomControl::MouseDown);
        QSignalSpy ups(control, &CustomControl::MouseUp);
        const QPointF at(10, 10);
        sendMouse(*control, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(*control, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // Qt sends this event in place of the second press. It shows the pressed look and reports
        // a double click but no MouseDown, and the release after it adds a MouseUp but no second
        // click: hence one down and two ups.
        sendMouse(*control, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(shown(*control), expectedLook("FORWARDDOWN", "CIRCLEMASK"));
        sendMouse(*control, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(downs.count(), 1);
        QCOMPARE(ups.count(), 2);
    }

    void storedPictureIdLeavesOutTheDefault()
    {
        PropertyBag bag;
        control->WriteProperties(bag);
        // The default, 0, is not written, so a missing entry has to be read back as 0.
        QVERIFY(!bag.contains("PictureID"));
        control->setPictureId(14);
        control->WriteProperties(bag);
        QCOMPARE(bag.keys(), QStringList{"PictureID"});
        QCOMPARE(bag.read("PictureID", 0).toInt(), 14);
    }

    void storedPictureIdIsReadBack()
    {
        control->ReadProperties(PropertyBag{{"PictureID", 14}});
        QCOMPARE(control->PictureId(), 14);
        QCOMPARE(shown(*control), expectedLook("NUM3", ""));
        // A bag without the entry must reset the control to 0 and its size to 37 by 39, not leave
        // the 14 read before.
        control->ReadProperties(PropertyBag());
        QCOMPARE(control->PictureId(), 0);
        QCOMPARE(control->size(), QSize(37, 39));
    }

    void accessibleNameAndRoleFitTheFamily()
    {
        control->setAccessibleName("Play");
        control->setPictureId(2);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(control);
        QVERIFY(button);
        QCOMPARE(button->text(QAccessible::Name), QString("Play"));
        QCOMPARE(button->role(), QAccessible::Button);
        control->setPictureId(14);
        // The same interface object is asked again after the picture changes, so the role must
        // follow the current picture and not the one shown when the interface was created.
        QCOMPARE(button->role(), QAccessible::Graphic);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(CustomControlTest)
#include "test_custom_control.moc"
