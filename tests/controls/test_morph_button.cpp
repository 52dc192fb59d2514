/*
 * Checks the button by driving it as a user would and then reading back its properties, its
 * signals and its painted pixels. Each test function, and each row of a data-driven one, starts
 * from its own new button, so no colour, latch or press carries over. Looks are judged on grabbed
 * images: a picture of the untouched button is taken first and later ones are compared with it.
 * Clicks and presses are counted by signal spies, which have to be attached before the input is
 * sent.
 */
#include "ControlTestKit.h"
#include "controls/Colors.h"
#include "controls/MorphButton.h"

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Grabbing renders the button although it is never shown. The fixed RGB32 format leaves alpha out,
// so two faces compare equal exactly when their visible colours do.
QImage face(MorphButton& button)
{
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour in the middle of the face, left of the caption.
QColor faceColour(MorphButton& button)
{
    return rgbAt(face(button), 6, button.height() / 2);
}

// The tolerance holds for each channel on its own and is inclusive: at 24, a red of 200 matches
// 224 but not 225, however close green and blue are.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class MorphButtonTest : public QObject
{
    Q_OBJECT

private:
    // The button has no parent widget, so this pointer is its only owner.
    std::unique_ptr<MorphButton> button;

private slots:
    void init()
    {
        button = std::make_unique<MorphButton>("Select Cut Start Point");
        // The fixed size keeps the sampled point, 6 pixels from the left at half of 30, on the
        // face beside the caption.
        button->resize(180, 30);
    }

    void cleanup() { button.reset(); }

    void newButtonHasTheButtonFaceColour()
    {
        QCOMPARE(button->BackColor(), SystemColor::ButtonFace);
        QVERIFY(near(faceColour(*button), button->palette().color(QPalette::Button), 24));
    }

    void backColourRoundTripsAndTintsTheFace_data()
    {
        // The numbers hold red in the lowest byte: 0x0080FF is red 255, green 128, blue 0. The
        // last row has the top bit set and names a system colour instead of giving its channels.
        QTest::addColumn<quint32>("colour");
        QTest::newRow("white") << 0xFFFFFFu;
        QTest::newRow("orange") << 0x0080FFu;
        QTest::newRow("grey") << 0x808080u;
        QTest::newRow("green") << 0x00FF00u;
        QTest::newRow("yellow") << 0x00FFFFu;
        QTest::newRow("light green") << 0xC0FFC0u;
        QTest::newRow("system button face") << 0x8000000Fu;
    }

    void backColourRoundTripsAndTintsTheFace()
    {
        QFETCH(quint32, colour);
        button->setBackColor(colour);
        // The number has to come back as it was set, so a system colour must not be replaced by
        // the palette colour it resolves to.
        QCOMPARE(button->BackColor(), colour);
        // The gradient runs from a lighter to a darker shade; its middle is close to the colour.
        QVERIFY2(near(faceColour(*button), colorFromNumber(colour, button->palette()), 48),
                 qPrintable(faceColour(*button).name()));
    }

    void orangeAndWhiteFacesLookDifferent()
    {
        button->setBackColor(0xFFFFFF);
        const QImage white = face(*button);
        button->setBackColor(0x0080FF);
        QVERIFY(face(*button) != white);
    }

    void hoverAndPressedLooksDifferFromNormal()
    {
        const QImage normal = face(*button);
        // Setting the attribute stands in for a pointer over the button, so the test doesn't
        // depend on where the real one is. It is cleared again before the pressed picture, which
        // would otherwise show both states at once.
        button->setAttribute(Qt::WA_UnderMouse);
        const QImage hovered = face(*button);
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->setValue(true);
        const QImage pressed = face(*button);
        QVERIFY(hovered != normal);
        QVERIFY(pressed != normal);
        QVERIFY(pressed != hovered);
    }

    void captionIsTheAccessibleName()
    {
        button->setCaption("&Cut and Save As");
        QCOMPARE(button->Caption(), QString("&Cut and Save As"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button.get());
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // The ampersand marks the shortcut letter: the caption keeps it, the accessible name drops
        // it.
        QCOMPARE(accessible->text(QAccessible::Name), QString("Cut and Save As"));
    }

    void leftClickRaisesClick()
    {
        QSignalSpy clicks(button.get(), &MorphButton::Click);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void mouseDownReportsButtonShiftAndPosition_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("buttonCode");
        QTest::addColumn<int>("shiftCode");
        QTest::addColumn<int>("clicks");
        // Buttons are reported as 1, 2 and 4 for left, right and middle. Modifiers add up as bits,
        // so Ctrl gives 2 and Shift with Alt gives 5. The left button alone also clicks.
        QTest::newRow("left") << int(Qt::LeftButton) << 0 << 1 << 0 << 1;
        QTest::newRow("right with Ctrl")
            << int(Qt::RightButton) << int(Qt::ControlModifier) << 2 << 2 << 0;
        QTest::newRow("middle with Shift and Alt")
            << int(Qt::MiddleButton) << int(Qt::ShiftModifier | Qt::AltModifier) << 4 << 5 << 0;
    }

    void mouseDownReportsButtonShiftAndPosition()
    {
        // The fetched column hides the member of the same name, hence this->button below.
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(int, buttonCode);
        QFETCH(int, shiftCode);
        QFETCH(int, clicks);
        QSignalSpy downs(this->button.get(), &MorphButton::MouseDown);
        QSignalSpy clicked(this->button.get(), &MorphButton::Click);
        const auto pressed = Qt::MouseButton(button);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        // Events are sent by hand because the position has a fraction, which must survive into the
        // signal. On release the held buttons are already none.
        sendMouse(*this->button, QEvent::MouseButtonPress, {12.5, 9}, pressed, pressed, keys);
        sendMouse(*this->button, QEvent::MouseButtonRelease, {12.5, 9}, pressed, Qt::NoButton,
                  keys);
        QCOMPARE(downs.count(), 1);
        const QList<QVariant> down = downs.first();
        QCOMPARE(down[0].value<short>(), short(buttonCode));
        QCOMPARE(down[1].value<short>(), short(shiftCode));
        QCOMPARE(down[2].toFloat(), 12.5f);
        QCOMPARE(down[3].toFloat(), 9.0f);
        QCOMPARE(clicked.count(), clicks);
    }

    void valueIsThePressedStateWhileHeld()
    {
        QVERIFY(!button->value());
        QTest::mousePress(button.get(), Qt::LeftButton);
        QVERIFY(button->value());
        QTest::mouseRelease(button.get(), Qt::LeftButton);
        QVERIFY(!button->value());
    }

    void clearingValueReleasesTheButtonWithoutAClick()
    {
        const QImage normal = face(*button);
        QSignalSpy clicks(button.get(), &MorphButton::Click);
        QTest::mousePress(button.get(), Qt::LeftButton);
        button->setValue(false);
        QVERIFY(!button->value());
        QCOMPARE(face(*button), normal);
        // The release still arrives after the press was cleared, and must not count as a click.
        QTest::mouseRelease(button.get(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
    }

    void clearingValueReleasesALatchedButton()
    {
        const QImage normal = face(*button);
        // A checkable button stays down after the mouse is released, so here the value has to
        // cover the latched state as well as the held one.
        button->setCheckable(true);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QVERIFY(button->value());
        QVERIFY(face(*button) != normal);
        button->setValue(false);
        QVERIFY(!button->value());
        QCOMPARE(face(*button), normal);
    }

    void menuOpenedOnAPressReleasesTheButton_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("pop-up left open") << false;
        QTest::newRow("modal menu, closed after a while") << true;
    }

    void menuOpenedOnAPressReleasesTheButton()
    {
        QFETCH(bool, modal);
        QMenu menu;
        menu.addAction("Remove all");
        connect(button.get(), &MorphButton::MouseDown, &menu, [&] {
            if (modal) {
                // The timer must be started first: exec blocks in its own event loop until the
                // menu closes, and nothing else would close it.
                QTimer::singleShot(30, &menu, &QMenu::close);
                menu.exec(QCursor::pos());
            } else {
                menu.popup(QCursor::pos());
            }
        });
        const QImage normal = face(*button);
        QSignalSpy clicks(button.get(), &MorphButton::Click);
        QTest::mousePress(button.get(), Qt::LeftButton);
        // The menu opens inside the press. With the modal row this line is reached after the menu
        // has closed, with the other while it is still open; the button must be up in both.
        QVERIFY(!button->value());
        QCOMPARE(face(*button), normal);
        menu.close();
        QTest::mouseRelease(button.get(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
    }

    void keyboardActivates_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void keyboardActivates()
    {
        QFETCH(int, key);
        QSignalSpy clicks(button.get(), &MorphButton::Click);
        QTest::keyClick(button.get(), Qt::Key(key));
        QCOMPARE(clicks.count(), 1);
    }

    void tabMovesTheFocusBetweenButtons()
    {
        QWidget window;
        auto* first = new MorphButton("Play Mp3", &window);
        auto* second = new MorphButton("Pause Mp3", &window);
        second->move(0, 40);
        window.show();
        // A widget has the focus only while its window is active, so the focus checks wait for
        // that.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QVERIFY(first->hasFocus());
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
    }

    void disabledButtonDoesNotClick()
    {
        QSignalSpy clicks(button.get(), &MorphButton::Click);
        button->setEnabled(false);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
    }
};

QTEST_MAIN(MorphButtonTest)
#include "test_morph_button.moc"
