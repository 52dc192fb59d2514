/*
 * Exercises the four-cell digit clock of the player window, from turning milliseconds into text to
 * the clicks, menu items and keys that switch between elapsed and remaining time. The text
 * functions are checked on their own from data tables. The other tests build a fresh window rig,
 * drive the clock through it and read back the digits, the minus sign and the menu check marks.
 * Where repainting matters, pending paints are drained first and an event filter then counts those
 * that follow.
 */
#include "WindowRig.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "player/Player.h"
#include "player/TimeDisplay.h"
#include "window/frmMenu.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

// The digit clock: its readings, which cells it repaints, and every way to switch its mode.
class TestClock : public QObject
{
    Q_OBJECT

    struct Rig : WindowRig
    {
        using WindowRig::WindowRig;
        bool elapsed() const { return window.clock().ShowElapsed(); }
        // isHidden() reads the cell's own flag, so the answer also holds while the window has not
        // been shown; isVisible() would be false there whatever the mode.
        bool minusShown() const { return !cut().Negative->isHidden(); }
        bool elapsedChecked() const { return window.menus().mnuTimeElapsed()->isChecked(); }
        bool remainingChecked() const { return window.menus().mnuTimeRemaining()->isChecked(); }
    };

    // Counts the paint events each digit cell receives.
    class PaintCounter : public QObject
    {
    public:
        // Counting starts here, so paints still pending from earlier steps must be processed
        // before the counter is built, or they are counted too.
        explicit PaintCounter(const std::array<CustomControl*, 4>& cells)
        {
            for (CustomControl* cell : cells)
                cell->installEventFilter(this);
            cellsByAddress = cells;
        }
        QList<int> counts() const { return {paints.begin(), paints.end()}; }
        void reset() { paints.fill(0); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The index in the array is the cell's place on the clock, so counts()[3] belongs to
            // the last seconds digit.
            if (event->type() == QEvent::Paint)
                for (int i = 0; i < 4; ++i)
                    if (watched == cellsByAddress[i])
                        ++paints[i];
            // False lets the event go on to the cell, which still paints itself; true would
            // swallow the paint.
            return false;
        }

    private:
        std::array<CustomControl*, 4> cellsByAddress{};
        std::array<int, 4> paints{};
    };

private slots:
    void clockText_data()
    {
        QTest::addColumn<float>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0f << "0000";
        QTest::newRow("1:01") << 61'000.0f << "0101";
        QTest::newRow("12:34") << 754'000.0f << "1234";
        // Seconds are cut, not rounded: 59,999 ms is still 59 seconds.
        QTest::newRow("just short of a minute") << 59'999.0f << "0059";
        QTest::newRow("a whole minute") << 60'000.0f << "0100";
        // Minutes are not folded into hours here, so the text grows to five characters; fitting it
        // into four cells is left to ShowClock.
        QTest::newRow("100 minutes") << 6'000'000.0f << "10000";
        // 999.5 lies halfway between 999 and 1000; the even neighbour is 1000, which makes one
        // whole second. Cutting the fraction would give 0000.
        QTest::newRow("half a millisecond rounds to even") << 999.5f << "0001";
        QTest::newRow("below zero reads zero") << -1'000.0f << "0000";
    }
    void clockText()
    {
        QFETCH(float, ms);
        QFETCH(QString, text);
        QCOMPARE(ClockText(ms), text);
    }

    void lengthTag_data()
    {
        QTest::addColumn<float>("ms");
        QTest::addColumn<QString>("tag");
        // 205,000 ms is 205 seconds, that is 3 * 60 + 25.
        QTest::newRow("3:25") << 205'000.0f << " - [03:25]";
        QTest::newRow("nothing") << 0.0f << " - [00:00]";
        QTest::newRow("100 minutes keeps its minutes") << 6'000'000.0f << " - [100:00]";
    }
    void lengthTag()
    {
        QFETCH(float, ms);
        QFETCH(QString, tag);
        QCOMPARE(LengthTag(ms), tag);
    }

    void showClock_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("shown");
        // One expected paint count per cell, from left to right. A cell whose digit stays the same
        // must get none, and a changed one exactly one.
        QTest::addColumn<QList<int>>("repainted");
        QTest::newRow("last digit") << "0101"
                                    << "0102"
                                    << "0102" << QList<int>{0, 0, 0, 1};
        // From 0159 to 0200 only the leading zero stays, so the other three cells repaint.
        QTest::newRow("a new minute") << "0159"
                                      << "0200"
                                      << "0200" << QList<int>{0, 1, 1, 1};
        QTest::newRow("same reading") << "1234"
                                      << "1234"
                                      << "1234" << QList<int>{0, 0, 0, 0};
        // 100 minutes do not fit two digits, so the cells switch to hours and minutes: 1:40.
        // Compared with 0000, only the two middle cells differ.
        QTest::newRow("100 minutes as hours and minutes") << "0000"
                                                          << "10000"
                                                          << "0140" << QList<int>{0, 1, 1, 0};
        // 6000 minutes are 100 hours, one more than two digits can hold, so the reading stops at
        // 99:59.
        QTest::newRow("hours beyond the cells stop at 99") << "0000"
                                                           << "600000"
                                                           << "9959" << QList<int>{1, 1, 1, 1};
    }
    void showClock()
    {
        QFETCH(QString, before);
        QFETCH(QString, reading);
        QFETCH(QString, shown);
        QFETCH(QList<int>, repainted);

        Rig rig;
        rig.window.show();
        // Qt sends paint events only to widgets on an exposed window; without this wait the counts
        // could stay at zero.
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.window.clock().ShowClock(before);
        // Uses up the paints caused by the first exposure and by the starting digits, so that the
        // counter sees the second reading alone.
        QApplication::processEvents();
        PaintCounter counter(rig.cut().MusicTime);
        rig.window.clock().ShowClock(reading);
        QApplication::processEvents();
        QCOMPARE(rig.digits(), shown);
        QCOMPARE(counter.counts(), repainted);
    }

    // A tick may come while another handler lets timers run (the playlist's removal scan does):
    // the clock only schedules the repaint of its cells and hands no waiting input a turn.
    void tickHandsNoWaitingPressATurn()
    {
        Rig rig;
        rig.media.addFile("/music/a.mp3", 185'000);
        rig.prompts.answerOpen({"/music/a.mp3"});
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.cut().OpenFiles->click();
        rig.cut().Play->click();
        rig.media.setPosition(42'000);
        QApplication::processEvents();
        PaintCounter counter(rig.cut().MusicTime);
        MorphButton* stop = rig.cut().Stop;
        const QPointF centre = QRectF(stop->rect()).center();
        // The events are posted, not sent, so they wait in the queue until something runs the
        // event loop. The queue takes ownership, hence the plain new.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                stop, new QMouseEvent(type, centre, stop->mapToGlobal(centre), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier));

        // Called directly, with no event loop in between: the digits are new at once, but the
        // paints and the press must still be waiting.
        rig.window.playerController().Tick();
        QCOMPARE(rig.digits(), QString("0042"));
        QCOMPARE(rig.media.state(), SimulatedMediaService::State::Playing);
        QCOMPARE(counter.counts(), (QList<int>{0, 0, 0, 0}));

        // The next turn of the event loop repaints the cells and handles the press.
        QApplication::processEvents();
        // 0042 differs from 0000 in the last two cells. The check is for more than zero because
        // the stop in the same turn sets them back, so the exact number of paints is open.
        QVERIFY(counter.counts()[2] > 0 && counter.counts()[3] > 0);
        QCOMPARE(rig.media.state(), SimulatedMediaService::State::Stopped);
        QCOMPARE(rig.digits(), QString("0000"));
    }

    void fixedCellsShowTheirPictures()
    {
        Rig rig;
        QCOMPARE(rig.cut().Colon->PictureId(), 21);
        QCOMPARE(rig.cut().Negative->PictureId(), 23);
        QCOMPARE(rig.cut().BlankSpace->PictureId(), 24);
        QCOMPARE(rig.digits(), QString("0000"));
        // Both cells share one rectangle, so the minus sign comes and goes without the layout
        // shifting.
        QCOMPARE(rig.cut().Negative->geometry(), rig.cut().BlankSpace->geometry());
    }

    void switchRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("switches");
        QTest::addColumn<bool>("menuOpens");
        QTest::newRow("left press on a digit") << "digit-left" << true << false;
        QTest::newRow("left press on the colon") << "colon-left" << true << false;
        QTest::newRow("left press on the minus sign") << "minus-left" << true << false;
        QTest::newRow("click on the blank cell") << "blank-click" << true << false;
        QTest::newRow("right press on a digit") << "digit-right" << false << true;
        QTest::newRow("middle press on the colon") << "colon-middle" << false << true;
        QTest::newRow("menu: the unchecked item") << "menu-other" << true << false;
        // The clock starts in elapsed mode, so choosing elapsed again, here or with Ctrl+T, must
        // change nothing: these routes set a mode and do not toggle it.
        QTest::newRow("menu: the checked item") << "menu-checked" << false << false;
        QTest::newRow("Ctrl+R on the window") << "ctrl-r" << true << false;
        QTest::newRow("Ctrl+T on the window") << "ctrl-t" << false << false;
    }
    void switchRoutes()
    {
        QFETCH(QString, route);
        QFETCH(bool, switches);
        QFETCH(bool, menuOpens);

        Rig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        // Qt fires window shortcuts only in the active window, which matters for the Ctrl routes.
        rig.window.activateWindow();
        if (route == "minus-left") {
            rig.window.clock().TimeSetting(); // the minus sign shows in remaining mode only
            QVERIFY(rig.minusShown());
        }
        // Taken after the minus-sign setup, which has already switched once; read earlier, the two
        // switches would cancel out and look like none.
        const bool before = rig.elapsed();
        const auto press = [](QWidget* cell, Qt::MouseButton button) {
            QTest::mousePress(cell, button, {}, QPoint(5, 5));
            QTest::mouseRelease(cell, button, {}, QPoint(5, 5));
        };
        const CutPanel& cut = rig.cut();
        if (route == "digit-left")
            press(cut.MusicTime[2], Qt::LeftButton);
        else if (route == "colon-left")
            press(cut.Colon, Qt::LeftButton);
        else if (route == "minus-left")
            press(cut.Negative, Qt::LeftButton);
        else if (route == "blank-click")
            emit cut.BlankSpace->Click();
        else if (route == "digit-right")
            press(cut.MusicTime[0], Qt::RightButton);
        else if (route == "colon-middle")
            press(cut.Colon, Qt::MiddleButton);
        else if (route == "menu-other")
            rig.window.menus().mnuTimeRemaining()->trigger();
        else if (route == "menu-checked")
            rig.window.menus().mnuTimeElapsed()->trigger();
        else if (route == "ctrl-r")
            QTest::keyClick(&rig.window, Qt::Key_R, Qt::ControlModifier);
        else if (route == "ctrl-t")
            QTest::keyClick(&rig.window, Qt::Key_T, Qt::ControlModifier);

        QCOMPARE(rig.elapsed() != before, switches);
        // The press has returned by now and the menu must still be open, so it has to be shown
        // without blocking.
        QCOMPARE(rig.window.menus().mnuTime()->isVisible(), menuOpens);
        rig.window.menus().mnuTime()->hide();
        // The minus sign and the check marks always follow the mode.
        QCOMPARE(rig.minusShown(), !rig.elapsed());
        QCOMPARE(rig.elapsedChecked(), rig.elapsed());
        QCOMPARE(rig.remainingChecked(), !rig.elapsed());
    }

    // With no file open, a mode switch alone changes the sign and leaves the last reading in the
    // cells.
    void switchingLeavesTheDigits()
    {
        Rig rig;
        rig.window.clock().ShowClock("0042");
        rig.window.clock().TimeSetting();
        QCOMPARE(rig.digits(), QString("0042"));
        QVERIFY(rig.minusShown());
    }
};

// Creates the QApplication that widgets need, then runs each private slot once per row of its
// matching _data slot, or once if it has none.
QTEST_MAIN(TestClock)
#include "test_clock.moc"
