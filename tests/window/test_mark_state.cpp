// The cut mark in the window has one state: every way the player leaves the marked file takes the
// mark and the buttons' captions with it; stopping, pausing and playing the same file on keep both.
// Also the keys around the mark: the seek bar's steps, Enter on an entry, and the Tab order.
#include "WindowDriving.h"
#include "WindowRig.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "edit/CutMarkSamples.h"
#include "player/Player.h"
#include "window/Playlist.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

constexpr int Rate = 44100;
const QString StartCaption = "Select Cut Start Point";
const QString StartChosen = "Cut Start Point Has Been Selected";
const QString EndCaption = "Select Cut End Point";
const QString EndChosen = "Cut End Point Has Been Selected";

// Two files in the playlist, the first playing with a mark from 30 s to 60 s set by its buttons.
struct MarkedRig : WindowRig
{
    // The order matters: both files and the dialog's answer have to be in place before OpenFiles
    // is clicked, and Play must have started the first file before a position can be marked. Media
    // times are in milliseconds, so the files last 185 s and 200 s.
    MarkedRig()
    {
        media.addFile("/music/a.mp3", 185'000);
        media.addFile("/music/b.mp3", 200'000);
        prompts.answerOpen({"/music/a.mp3", "/music/b.mp3"});
        cut().OpenFiles->click();
        cut().Play->click();
        // Each pair is a position and the index of the button that marks it, 0 for the start and 1
        // for the end. Tick is called by hand between the move and the click, so the test waits on
        // no timer.
        for (const auto& [ms, button] : {std::pair{30'000, 0}, std::pair{60'000, 1}}) {
            media.setPosition(ms);
            window.playerController().Tick();
            cut().optClipMark[button]->click();
        }
    }

    // Key presses and focus checks need an active window, because QApplication::focusWidget() is
    // null while none is active. Call this before driving the list or the Tab key.
    void showActive()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Asks the media service which file it holds, not the list which entry is current. The two can
    // differ: after its entry is removed, the first file is still the open one.
    QString playing() const { return media.openFile(); }
};

} // namespace

// Every test builds its own rig, so no mark, position or selection carries over from one data row
// to the next.
class TestMarkState : public QObject
{
    Q_OBJECT

private slots:
    // The mark's fate and the open file are separate columns because one does not follow from the
    // other. Removing the playing entry drops the mark although /music/a.mp3 is still the open
    // file.
    void leavingTheFileTakesTheMark_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("playing"); // the file the player holds afterwards
        QTest::newRow("Forward") << "forward" << false << "/music/b.mp3";
        QTest::newRow("double-click on the other entry")
            << "double-click b" << false << "/music/b.mp3";
        QTest::newRow("Play Mp3 on the other entry") << "play b" << false << "/music/b.mp3";
        QTest::newRow("its entry removed") << "remove a" << false << "/music/a.mp3";
        QTest::newRow("the other entry removed") << "remove b" << true << "/music/a.mp3";
        QTest::newRow("Stop") << "stop" << true << "/music/a.mp3";
        QTest::newRow("Pause") << "pause" << true << "/music/a.mp3";
        QTest::newRow("Stop, then Play") << "stop play" << true << "/music/a.mp3";
        QTest::newRow("Play Mp3 on the same entry") << "play a" << true << "/music/a.mp3";
        QTest::newRow("double-click on the same entry")
            << "double-click a" << true << "/music/a.mp3";
    }

    void leavingTheFileTakesTheMark()
    {
        QFETCH(QString, action);
        QFETCH(bool, kept);
        QFETCH(QString, playing);
        MarkedRig rig;
        QListWidget* list = rig.cut().lstPlayList;
        // Only actions ending in " b" aim at the second entry: "play b" gives row 1, "play a" row
        // 0. Forward, Stop and Pause do not use the number.
        const int other = action.endsWith(" b") ? 1 : 0;
        if (action == "forward") {
            rig.cut().Forward->click();
        } else if (action.startsWith("double-click")) {
            rig.showActive();
            list->setCurrentRow(other);
            // visualItemRect gives the row in viewport coordinates, so the clicks go to the
            // viewport and not to the list itself.
            const QRect row = list->visualItemRect(list->item(other));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        } else if (action.startsWith("play")) {
            list->setCurrentRow(other);
            rig.cut().Play->click();
        } else if (action.startsWith("remove")) {
            // Clearing first leaves the wanted entry as the only selected one, whatever opening
            // and playing had selected.
            list->clearSelection();
            list->item(other)->setSelected(true);
            rig.window.playlist().RemoveEntries(true, false);
        } else {
            // The words are clicked in turn, so "stop play" presses Stop and then Play. A word
            // other than stop or pause means Play.
            for (const QString& step : action.split(u' '))
                (step == "stop"    ? rig.cut().Stop
                 : step == "pause" ? rig.cut().Pause
                                   : rig.cut().Play)
                    ->click();
        }

        QCOMPARE(rig.playing(), playing);
        const CutMarkSamples& marks = rig.window.cutMarks();
        // The same state is checked everywhere it appears: the stored mark, the seek bar, both
        // captions, the button's colour and the readout. A path that clears only some of them
        // fails here.
        QCOMPARE(marks.isSet(), kept);
        QCOMPARE(rig.cut().Pos->ClipMarkVisible(), kept);
        QCOMPARE(rig.cut().optClipMark[0]->Caption(), kept ? StartChosen : StartCaption);
        QCOMPARE(rig.cut().optClipMark[1]->Caption(), kept ? EndChosen : EndCaption);
        QCOMPARE(rig.cut().optClipMark[0]->BackColor(), kept ? 0x0080FFu : 0xFFFFFFu);
        QCOMPARE(rig.window.findChild<QLabel*>("lblMark")->accessibleName(),
                 kept ? QStringLiteral("Mark 0:30.00 \u2013 1:00.00 (30.00 s)")
                      : QStringLiteral("No mark"));
        if (kept) {
            // Marks are held in samples: 30 s is 30 * 44100 = 1,323,000 and 60 s is 2,646,000.
            QCOMPARE(marks.start(), qint64(30 * Rate));
            QCOMPARE(marks.end(), qint64(60 * Rate));
        } else {
            // A cut now asks for a mark, as the buttons say.
            rig.cut().fltCutAndSave->click();
            // Comparing the whole list also proves that no other message came up earlier in the
            // test.
            QCOMPARE(rig.prompts.messageSummaries(),
                     QStringList{errorBox("Please specify cut mark")});
        }
    }

    void theSeekBarsSteps_data()
    {
        // The column moved is the signed change in the bar's own units, which are milliseconds for
        // the seek bar, so 10'000 is ten seconds.
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("moved");
        QTest::newRow("seek, Right") << "Pos" << int(Qt::Key_Right) << 1000.0f;
        QTest::newRow("seek, Up") << "Pos" << int(Qt::Key_Up) << 1000.0f;
        QTest::newRow("seek, Left") << "Pos" << int(Qt::Key_Left) << -1000.0f;
        QTest::newRow("seek, Down") << "Pos" << int(Qt::Key_Down) << -1000.0f;
        QTest::newRow("seek, Page Up") << "Pos" << int(Qt::Key_PageUp) << 10'000.0f;
        QTest::newRow("seek, Page Down") << "Pos" << int(Qt::Key_PageDown) << -10'000.0f;
        // The volume keeps a hundredth and a tenth of its range.
        QTest::newRow("volume, Right") << "Volume" << int(Qt::Key_Right) << 10.0f;
        // The volume tests start from 500, so Right leads to 510 and Page Down to 400.
        QTest::newRow("volume, Page Down") << "Volume" << int(Qt::Key_PageDown) << -100.0f;
    }

    void theSeekBarsSteps()
    {
        QFETCH(QString, bar);
        QFETCH(int, key);
        QFETCH(float, moved);
        MarkedRig rig;
        auto* line = rig.window.findChild<SeekLine*>(bar);
        QVERIFY(line);
        // Both bars start well inside their range, so no step is cut short at an end. The seek bar
        // goes from 90 s to between 80 s and 100 s in a file of 185 s.
        line->SeekTo(bar == "Pos" ? 90'000.0f : 500.0f);
        // Reading the value back makes the check relative to what the bar really took.
        const float before = line->Value();
        QTest::keyClick(line, Qt::Key(key));
        QCOMPARE(line->Value(), before + moved);
        if (bar == "Pos")
            QCOMPARE(rig.media.position(), qint64(before + moved));
    }

    void enterPlaysTheEntry()
    {
        MarkedRig rig;
        rig.showActive();
        QListWidget* list = rig.cut().lstPlayList;
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(rig.playing(), QString("/music/b.mp3"));
        // The state is checked as well as the file, since a file could be opened without being
        // started.
        QCOMPARE(rig.media.state(), SimulatedMediaService::State::Playing);
        QVERIFY(!rig.window.cutMarks().isSet());
    }

    void theMarksControlsFollowTheSeekBarInTheTabOrder()
    {
        MarkedRig rig;
        rig.showActive();
        rig.cut().Pos->setFocus();
        QStringList order{rig.cut().Pos->objectName()};
        for (int k = 0; k < 5; ++k) {
            // Each Tab goes to whichever widget has the focus by then, so five presses from the
            // seek bar record six names in all.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE(order, (QStringList{"Pos", "LevelStrip", "fltHearStart", "lblMark", "fltHearEnd",
                                     "optClipMark(0)"}));
    }

    // Wider, the bar, the strip and the readout grow; taller, the strip's levels take the extra
    // height and every control under them moves down as it is. Both are kept for the next start.
    void aLargerWindowStretchesTheBarAndTheStripAndMovesTheRestDown()
    {
        // These sizes outlive the first rig because the second start is measured against them too.
        QRect before[3];
        int levelsBefore = 0;
        {
            // The inner scope closes and destroys the first window before its stored size is read.
            MarkedRig rig;
            rig.showActive();
            auto* strip = rig.window.findChild<LevelStrip*>("LevelStrip");
            const auto* readout = rig.window.findChild<QLabel*>("lblMark");
            const auto* hearEnd = rig.window.findChild<QWidget*>("fltHearEnd");
            before[0] = rig.cut().Pos->geometry();
            before[1] = strip->geometry();
            before[2] = readout->geometry();
            levelsBefore = strip->levelsHeight();
            const QRect hearEndBefore = hearEnd->geometry();
            QWidget* below[] = {rig.cut().optClipMark[0], rig.cut().lstPlayList,
                                rig.cut().fltCutAndSave};
            QRect belowBefore[3];
            for (int k = 0; k < 3; ++k)
                belowBefore[k] = below[k]->geometry();
            const QRect clockBefore = rig.cut().picClock->geometry();
            const float thumb = rig.cut().Pos->Value();
            const int height = rig.window.height();

            rig.window.resize(rig.window.width() + 200, height + 100);
            // A resize may take effect only once events are handled, so these two checks poll.
            // After them the plain comparisons can rely on the new layout.
            QTRY_COMPARE(rig.cut().Pos->width(), before[0].width() + 200);
            QTRY_COMPARE(rig.window.height(), height + 100);
            // The arguments of adjusted move the left, top, right and bottom edges. The bar gains
            // 200 on its right edge only, the strip also 100 at the bottom, and the readout moves
            // down 100 and widens by 200 at the same height.
            QCOMPARE(rig.cut().Pos->geometry(), before[0].adjusted(0, 0, 200, 0));
            QCOMPARE(strip->geometry(), before[1].adjusted(0, 0, 200, 100));
            QCOMPARE(strip->levelsHeight(), levelsBefore + 100);
            QCOMPARE(readout->geometry(), before[2].adjusted(0, 100, 200, 100));
            QCOMPARE(hearEnd->geometry(), hearEndBefore.translated(200, 100));
            for (int k = 0; k < 3; ++k)
                QCOMPARE(below[k]->geometry(), belowBefore[k].translated(0, 100));
            QCOMPARE(rig.cut().picClock->geometry(), clockBefore);
            // The thumb and the mark keep their times.
            QCOMPARE(rig.cut().Pos->Value(), thumb);
            QCOMPARE(rig.cut().Pos->ClipMarkLeft(), 30'000.0f);
            // The file lasts 185 s, so its end has to fall on the strip's right edge at the new
            // width too.
            QCOMPARE(strip->xOfSeconds(185), strip->width());

            // Never narrower or lower than at first.
            rig.window.resize(100, 100);
            QTRY_COMPARE(rig.window.width(), frmMain::ClientWidth);
            QTRY_COMPARE(rig.window.height(), height);
            QCOMPARE(strip->geometry(), before[1]);
            // These amounts differ from the 200 and 100 used above, so a size stored from the
            // earlier resize would not pass.
            rig.window.resize(frmMain::ClientWidth + 150, height + 60);
            QTRY_COMPARE(rig.cut().Pos->width(), before[0].width() + 150);
            rig.window.close();
        }
        // The values are copied out as text before another rig is built, so the second start does
        // not depend on what becomes of the store.
        QSettings stored = TestSettings::store();
        const QString width = stored.value("Setting/WindowWidth").toString();
        const QString height = stored.value("Setting/WindowHeight").toString();
        QCOMPARE(width, QString::number(frmMain::ClientWidth + 150));

        // The next start, with the store as this one left it, restores the size.
        WindowRig next([&](QSettings& settings) {
            settings.setValue("Setting/WindowWidth", width);
            settings.setValue("Setting/WindowHeight", height);
        });
        next.window.show();
        // Being exposed is enough here, since only geometry is read and no keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(&next.window));
        QCOMPARE(next.window.width(), frmMain::ClientWidth + 150);
        QCOMPARE(next.window.height(), height.toInt());
        QTRY_COMPARE(next.cut().Pos->width(), before[0].width() + 150);
        // The extra height of 60 has to reach the strip's levels again, not just the window's
        // frame.
        QTRY_COMPARE(next.window.findChild<LevelStrip*>("LevelStrip")->levelsHeight(),
                     levelsBefore + 60);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMarkState)
#include "test_mark_state.moc"
