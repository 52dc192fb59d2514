/*
 * Drives the complete main window through its widgets, keyboard, mouse and accessibility
 * interfaces, with a simulated media service behind it. Each test builds its own WindowRig, which
 * holds the window, the recorded media commands, the scripted answers to prompts and the settings,
 * so no test depends on the window another one used. Answers and stored settings have to be in
 * place before the action that reads them; afterwards the test compares widget state, the command
 * list or the settings store. Table-driven tests take their rows from the function of the same
 * name ending in _data. The later tests follow the remove menu from opening by mouse, key or
 * screen reader to the playlist rows left behind.
 */
#include "WindowRig.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "player/TimeDisplay.h"
#include "window/frmMenu.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

// The main window as a whole: what it shows when it opens, the settings it reads and writes,
// the panel switch and the shut-down.
class TestMainWindow : public QObject
{
    Q_OBJECT

    static QString storedText(const QString& key)
    {
        // A key that was never written comes back as an empty string, so comparing with "True" or
        // "333" also proves that the window wrote it.
        return TestSettings::store().value("Setting/" + key).toString();
    }

private slots:
    void frame()
    {
        WindowRig rig;
        frmMain& window = rig.window;
        QCOMPARE(window.windowTitle(), QString("Quillmere Varnosk"));
        // The central widget is measured because the window's own size would also count the menu
        // bar.
        QCOMPARE(window.centralWidget()->size(), QSize(292, 482));
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.centralWidget()->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!window.windowIcon().isNull());

        QStringList menuTexts;
        // The menu bar can hold actions that are hidden for now, so only the visible ones are
        // compared with the expected texts.
        for (QAction* action : window.menuBar()->actions()) {
            if (action->isVisible())
                menuTexts << action->text();
        }
        QCOMPARE(menuTexts, (QStringList{"&Download Program Source Code", "&About"}));
        // The timer rests until something plays; panelSwitchingLeavesEverythingElse finds it
        // active after Play.
        QVERIFY(!window.Timer1()->isActive());
        QCOMPARE(window.Timer1()->interval(), 40); // 25 updates a second while a file plays
        // The window is never shown in this test, so isVisible() would be false for every widget
        // in it. isHidden() is true only for a widget hidden in its own right, which is what is
        // asked here.
        QVERIFY(window.lstPlayListPath()->isHidden());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // QTest checks the type of each value streamed into a row against its column, so the
        // colours need the u suffix: a plain 0xC0FFC0 would be an int and not a quint32.
        QTest::addColumn<quint32>("colour");
        const quint32 face = 0x8000000F;
        QTest::newRow("cmdCut") << "cmdCut"
                                << "Cut Mp3 File" << 0xC0FFC0u;
        QTest::newRow("cmdJoin") << "cmdJoin"
                                 << "Join Mp3 Files" << 0xC0FFC0u;
        QTest::newRow("cmdDivide") << "cmdDivide"
                                   << "Divide Mp3 Files" << 0xC0FFC0u;
        QTest::newRow("start") << "optClipMark(0)"
                               << "Select Cut Start Point" << 0xFFFFFFu;
        QTest::newRow("end") << "optClipMark(1)"
                             << "Select Cut End Point" << 0xFFFFFFu;
        QTest::newRow("OpenFiles") << "OpenFiles"
                                   << "Add Mp3 File For Cutting" << face;
        // The one caption with a mnemonic marker: the button must show "&Cut and Save As" while
        // its accessible name reads "Cut and Save As".
        QTest::newRow("fltCutAndSave") << "fltCutAndSave"
                                       << "&Cut and Save As" << 0x808080u;
        QTest::newRow("Play") << "Play"
                              << "Play Mp3" << face;
        QTest::newRow("Pause") << "Pause"
                               << "Pause Mp3" << face;
        QTest::newRow("Stop") << "Stop"
                              << "Stop Mp3" << face;
        QTest::newRow("Forward") << "Forward"
                                 << "Forward" << face;
        // The space at the end belongs to the expected caption; the comparison is exact and fails
        // without it.
        QTest::newRow("fltRemove") << "fltRemove"
                                   << "Remove MP3 files from the list " << face;
        QTest::newRow("fltBrowse3") << "fltBrowse3"
                                    << "Select Mp3 File To Divide" << 0x00FF00u;
        QTest::newRow("fltBrowse1")
            << "fltBrowse1"
            << "Select The Directory To Save The Divided Files" << 0x00FF00u;
        QTest::newRow("fltDivide") << "fltDivide"
                                   << "Divide Mp3 File" << face;
        QTest::newRow("fltBrowse(0)") << "fltBrowse(0)"
                                      << "Select Mp3 File 1" << 0x00FFFFu;
        QTest::newRow("fltBrowse(1)") << "fltBrowse(1)"
                                      << "Select Mp3 File 2" << 0x00FFFFu;
        QTest::newRow("fltMerge") << "fltMerge"
                                  << "Merge Mp3 File 1 and Mp3 File 2" << face;
    }
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(quint32, colour);
        WindowRig rig;
        // The lookup goes by object name and type together, so a renamed button or one of another
        // class gives null and the test stops before using it.
        auto* button = rig.window.findChild<MorphButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->Caption(), caption);
        QCOMPARE(button->BackColor(), colour);
        // A screen reader finds the button by its caption, without the mnemonic marker.
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                 QString(caption).remove('&'));
    }

    void fieldsAndOptions()
    {
        WindowRig rig;
        const DividePanel& divide = rig.window.dividePanel();
        const JoinPanel& join = rig.window.joinPanel();
        QCOMPARE(divide.txtNumDivide->text(), QString("2"));
        QVERIFY(divide.txtNumDivide->isEnabled());
        // A disabled box takes no typing, yet setText() still fills it, as
        // panelSwitchingLeavesEverythingElse does with txtSource.
        for (QLineEdit* path : {divide.txtSourcediv, divide.txtDir, join.txtSource, join.txtDest}) {
            QVERIFY(path->text().isEmpty());
            QVERIFY(!path->isEnabled());
        }
        QCOMPARE(divide.Frame1->title(), QString("Divide Files Lenth"));
        QCOMPARE(divide.txtTime[0]->text(), QString("00"));
        QCOMPARE(divide.txtTime[1]->text(), QString("00"));
        // No option has been clicked yet, so the time boxes are still enabled.
        QVERIFY(divide.txtTime[0]->isEnabled());
        QCOMPARE(divide.Label2[0]->text(), QString("Min"));
        QVERIFY(divide.Label2[0]->isHidden());
        QCOMPARE(join.optMerge[0]->text(), QString("Insert at start"));
        QCOMPARE(join.optMerge[1]->text(), QString("Insert at end"));
        QCOMPARE(join.optMerge[2]->text(), QString("Insert at middle"));
        QVERIFY(join.optMerge[1]->isChecked());
        QVERIFY(join.Label4->text().startsWith("NB: The Result after the merge operation"));
        QVERIFY(join.Progress->isHidden());
        QVERIFY(divide.ProgressBar1->isHidden());
        for (ProgressBar* bar : {join.Progress, divide.ProgressBar1}) {
            // Floats are compared with a relative tolerance, which shrinks to nothing at zero: an
            // expected 0 matches only exactly 0.
            QCOMPARE(bar->Min(), 0.0f);
            QCOMPARE(bar->Max(), 100.0f);
            QCOMPARE(bar->Value(), 0.0f);
        }
        QCOMPARE(rig.window.cutPanel().chkMute->text(), QString("Mute"));
        QVERIFY(!rig.window.cutPanel().chkMute->isChecked());
        // Extended selection lets several rows be chosen at once, which gives the menu commands
        // "Selected" and "All but selected" their use.
        QCOMPARE(rig.window.cutPanel().lstPlayList->selectionMode(),
                 QAbstractItemView::ExtendedSelection);
        QCOMPARE(rig.window.cutPanel().Pos->PictureId(), 6);
        QCOMPARE(rig.window.cutPanel().Volume->PictureId(), 22);
        // Qt keeps ownership of the interface returned here, so nothing is deleted after the
        // query.
        const auto nameOf = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(nameOf(rig.window.cutPanel().Pos), QString("Seek"));
        QCOMPARE(nameOf(rig.window.cutPanel().Volume), QString("Volume"));
        QCOMPARE(nameOf(rig.window.cutPanel().picClock), QString("Clock"));
    }

    void startUp_data()
    {
        QTest::addColumn<QString>("volume");      // stored text, or empty for none
        QTest::addColumn<QString>("timeElapsed"); // stored text, or empty for none
        QTest::addColumn<float>("volumeShown");
        QTest::addColumn<bool>("elapsed");
        // With nothing stored the volume starts at 500, half of the slider's length of 1000, and
        // the clock shows elapsed time.
        QTest::newRow("first run") << ""
                                   << "" << 500.0f << true;
        // Of the stored texts tried here, only "False" switches the clock to remaining time;
        // "maybe" leaves it on elapsed time just as a missing value does.
        QTest::newRow("remaining time") << ""
                                        << "False" << 500.0f << false;
        // The leading number counts and the rest is dropped, so "750abc" gives 750.
        QTest::newRow("digits followed by letters") << "750abc"
                                                    << "True" << 750.0f << true;
        // Text without a leading number gives 0 and not the 500 of a first run: the default stands
        // in only for a missing value.
        QTest::newRow("no number at all") << "loud"
                                          << "" << 0.0f << true;
        QTest::newRow("neither True nor False") << ""
                                                << "maybe" << 500.0f << true;
        // Values outside the slider's range are brought to its nearer end: 99999 becomes 1000, and
        // -20 in the next row becomes 0.
        QTest::newRow("above the top") << "99999"
                                       << "" << 1000.0f << true;
        QTest::newRow("below zero") << "-20"
                                    << "" << 0.0f << true;
    }
    void startUp()
    {
        QFETCH(QString, volume);
        QFETCH(QString, timeElapsed);
        QFETCH(float, volumeShown);
        QFETCH(bool, elapsed);

        // The window reads its settings as it starts, so they are written through the rig's
        // callback; setting them once the rig exists would come too late. An empty column writes
        // no key at all, which keeps "nothing stored" distinct from a stored empty text.
        WindowRig rig([&](QSettings& settings) {
            if (!volume.isEmpty())
                settings.setValue("Setting/Volume", volume);
            if (!timeElapsed.isEmpty())
                settings.setValue("Setting/TimeElapsed", timeElapsed);
        });
        const CutPanel& cut = rig.window.cutPanel();
        QVERIFY(!cut.PicCut->isHidden());
        QVERIFY(rig.window.joinPanel().PicJoin->isHidden());
        QVERIFY(rig.window.dividePanel().PicDivide->isHidden());
        QCOMPARE(cut.Volume->Length(), 1000.0f);
        QCOMPARE(cut.Volume->Value(), volumeShown);
        // The whole command list is compared, so opening the window must send the volume once,
        // already limited to the range, and nothing else. For the row "750abc" that is "Setaudio
        // CurrMp3 Volume to 750".
        QCOMPARE(rig.media.commands(),
                 QStringList{"Setaudio CurrMp3 Volume to " + QString::number(int(volumeShown))});
        QCOMPARE(rig.window.clock().ShowElapsed(), elapsed);
        // Negative appears only while remaining time is shown, so its hidden state equals the
        // elapsed flag; the two menu items below must likewise be opposites.
        QCOMPARE(cut.Negative->isHidden(), elapsed);
        QCOMPARE(rig.window.menus().mnuTimeElapsed()->isChecked(), elapsed);
        QCOMPARE(rig.window.menus().mnuTimeRemaining()->isChecked(), !elapsed);
    }

    void shutDownSavesSettingsAndClosesChannel()
    {
        WindowRig rig([](QSettings& settings) { settings.setValue("Setting/Volume", "750abc"); });
        // The length is in milliseconds: 10'000 is the ten seconds that
        // panelSwitchingLeavesEverythingElse reads as [00:10].
        rig.media.addFile("/music/a.mp3", 10'000);
        // The answer has to be waiting before the click, because OpenFiles asks for the files
        // while the click is handled.
        rig.prompts.answerOpen({"/music/a.mp3"});
        rig.window.cutPanel().OpenFiles->click();
        rig.window.cutPanel().Play->click();
        // No TimeElapsed was stored, so the clock begins with elapsed time; this call turns it to
        // remaining time, hence the "False" expected after closing.
        rig.window.clock().TimeSetting();

        rig.window.show();
        QVERIFY(rig.window.close());
        // The number in use is written back, not the text that was read: "750abc" has become
        // "750".
        QCOMPARE(storedText("Volume"), QString("750"));
        QCOMPARE(storedText("TimeElapsed"), QString("False"));
        QCOMPARE(rig.media.commands().last(), QString("Close All"));
        QCOMPARE(rig.media.state(), SimulatedMediaService::State::Closed);
    }

    void volumeFractionDroppedOnSave()
    {
        WindowRig rig;
        // The fraction is cut off and not rounded: 333.9 must be stored as "333", where rounding
        // would give "334".
        rig.window.cutPanel().Volume->SeekTo(333.9f);
        // Qt sends the close event even to a window that was never shown, so the settings are
        // saved here without show().
        rig.window.close();
        QCOMPARE(storedText("Volume"), QString("333"));
        QCOMPARE(storedText("TimeElapsed"), QString("True"));
    }

    void panelSwitchingLeavesEverythingElse()
    {
        WindowRig rig;
        rig.media.addFile("/music/a.mp3", 10'000);
        rig.prompts.answerOpen({"/music/a.mp3"});
        const CutPanel& cut = rig.window.cutPanel();
        cut.OpenFiles->click();
        cut.Play->click();
        cut.optClipMark[0]->click();
        rig.window.joinPanel().txtSource->setText("/music/one.mp3");
        // Taken after the file is playing and the start mark is set, so that any command sent by a
        // panel switch shows up as a difference below.
        const QStringList before = rig.media.commands();

        // The cut panel is the one shown at the start, so the steps begin with the join panel and
        // come back to the cut panel last; that way every click has to change something.
        const struct
        {
            const char* button;
            QWidget* shown;
        } steps[] = {{"cmdJoin", rig.window.joinPanel().PicJoin},
                     {"cmdDivide", rig.window.dividePanel().PicDivide},
                     {"cmdCut", cut.PicCut}};
        for (const auto& step : steps) {
            rig.window.findChild<MorphButton*>(step.button)->click();
            // Exactly one panel may be showing after each click. After cmdJoin, PicCut and
            // PicDivide must be hidden and PicJoin not.
            for (QWidget* panel :
                 {cut.PicCut, rig.window.joinPanel().PicJoin, rig.window.dividePanel().PicDivide})
                QCOMPARE(panel->isHidden(), panel != step.shown);
        }
        QCOMPARE(rig.media.commands(), before);
        QVERIFY(rig.window.Timer1()->isActive());
        QCOMPARE(cut.lstPlayList->item(0)->text(), QString("1. a.mp3 - [00:10]"));
        QVERIFY(cut.Pos->ClipMarkVisible());
        QCOMPARE(rig.window.joinPanel().txtSource->text(), QString("/music/one.mp3"));
    }

    void removeButtonOpensMenuForAnyMouseButton_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void removeButtonOpensMenuForAnyMouseButton()
    {
        QFETCH(Qt::MouseButton, button);
        WindowRig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QMenu* menu = rig.window.menus().mnuRPL();
        // Only a press is sent, with no release, so the menu has to open on the press itself.
        QTest::mousePress(rig.window.cutPanel().fltRemove, button);
        // QTRY_VERIFY runs the event loop while it waits, so the menu may open during the press or
        // shortly after it.
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{"Selected", "All but selected", "All"}));
        // An open popup keeps hold of mouse and keyboard input, so it is closed before the rig
        // goes.
        menu->hide();
    }

    // A keyboard or screen-reader user opens the same menu at the button and removes with it.
    void removeMenuOpensWithoutThePointer_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("Space") << "space";
        QTest::newRow("Enter") << "enter";
        QTest::newRow("the screen reader's press") << "press action";
    }
    void removeMenuOpensWithoutThePointer()
    {
        QFETCH(QString, route);
        WindowRig rig;
        rig.prompts.answerOpen({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"});
        rig.cut().OpenFiles->click();
        rig.cut().lstPlayList->item(1)->setSelected(true);
        // The corner of the screen leaves room below the button, so the menu can open at its
        // normal place and the exact position check further down holds.
        rig.window.move(0, 0);
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        MorphButton* remove = rig.cut().fltRemove;
        remove->setFocus();
        QMenu* menu = rig.window.menus().mnuRPL();

        if (route == "space") {
            QTest::keyClick(remove, Qt::Key_Space);
        } else if (route == "enter") {
            QTest::keyClick(remove, Qt::Key_Return);
        } else {
            QAccessibleActionInterface* actions =
                QAccessible::queryAccessibleInterface(remove)->actionInterface();
            QVERIFY(actions);
            // The action must be offered by name as well as carried out, since assistive software
            // looks through the names to learn what a control can do.
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_VERIFY(menu->isVisible());
        // The menu's top left corner belongs at the button's lower left corner, wherever the
        // pointer happens to be.
        QCOMPARE(menu->pos(), remove->mapToGlobal(QPoint(0, remove->height())));

        // Down to "Selected", then Enter.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(rig.cut().lstPlayList->count(), 2);
        QCOMPARE(rig.cut().lstPlayList->item(0)->text(), QString("1. a.mp3"));
        // The rows are numbered afresh after a removal: with b.mp3 gone, c.mp3 moves from 3 to 2.
        QCOMPARE(rig.cut().lstPlayList->item(1)->text(), QString("2. c.mp3"));
    }

    // A screen reader walks down from the application: the open menu is there with its three
    // commands, and choosing one does what a click does, the menu closing first.
    void removeCommandsReachedFromTheApplication_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("rowsLeft");
        // The second of three files, b.mp3, is selected in each row, so "Selected" leaves a and c,
        // "All but selected" leaves b alone, now numbered 1, and "All" leaves an empty list.
        QTest::newRow("Selected") << "Selected" << QStringList{"1. a.mp3", "2. c.mp3"};
        QTest::newRow("All but selected") << "All but selected" << QStringList{"1. b.mp3"};
        QTest::newRow("All") << "All" << QStringList{};
    }
    void removeCommandsReachedFromTheApplication()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, rowsLeft);
        WindowRig rig;
        rig.prompts.answerOpen({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"});
        rig.cut().OpenFiles->click();
        rig.cut().lstPlayList->item(1)->setSelected(true);
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QAccessible::queryAccessibleInterface(rig.cut().fltRemove)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QMenu* menu = rig.window.menus().mnuRPL();
        QTRY_VERIFY(menu->isVisible());

        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface* shownMenu = nullptr;
        // The menu is looked for among the application's children, where a screen reader begins,
        // and not taken from the window, so a menu missing from that tree fails the test.
        for (int i = 0; i < application->childCount(); ++i) {
            if (application->child(i)->role() == QAccessible::PopupMenu)
                shownMenu = application->child(i);
        }
        QVERIFY(shownMenu);
        QCOMPARE(shownMenu->object(), menu);
        // Parent, index and child must agree, because a screen reader moves both up and down the
        // tree. The open menu is expected as the last child, after the window.
        QCOMPARE(shownMenu->parent(), application);
        QCOMPARE(application->indexOfChild(shownMenu), application->childCount() - 1);
        QVERIFY(!shownMenu->state().invisible);
        QStringList names;
        QAccessibleInterface* chosen = nullptr;
        for (int i = 0; i < shownMenu->childCount(); ++i) {
            QAccessibleInterface* item = shownMenu->child(i);
            QCOMPARE(item->role(), QAccessible::MenuItem);
            QVERIFY(!item->state().invisible);
            names << item->text(QAccessible::Name);
            if (names.last() == command)
                chosen = item;
        }
        QCOMPARE(names, (QStringList{"Selected", "All but selected", "All"}));

        // The names compared just above include the command of every row, so chosen cannot be null
        // here.
        chosen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

        // Checked without waiting: the menu must already be closed when the action returns.
        QVERIFY(!menu->isVisible());
        QStringList rows;
        for (int i = 0; i < rig.cut().lstPlayList->count(); ++i)
            rows << rig.cut().lstPlayList->item(i)->text();
        QCOMPARE(rows, rowsLeft);
        // Once closed, the menu must also leave the application's children, or a screen reader
        // would still find it there.
        for (int i = 0; i < application->childCount(); ++i)
            QVERIFY(application->child(i)->role() != QAccessible::PopupMenu);
    }

    // Wherever the window stands, even partly off the screen, the menu opens wholly inside it.
    void removeMenuOpensInsideTheScreen_data()
    {
        QTest::addColumn<QPoint>("offset"); // of the button's far corner from the screen's
        QTest::addColumn<QString>("where");
        // The button's lower right corner lies 10 pixels inside the screen's, too close for a menu
        // to fit below it.
        QTest::newRow("no room below") << QPoint(-10, -10) << "bottom right";
        // Only the last 40 pixels of the button's width and 10 of its height reach into the
        // screen; the remainder lies beyond its top left corner.
        QTest::newRow("partly off the top left") << QPoint(40, 10) << "top left";
        // The button itself is 300 pixels below the bottom edge, so the menu cannot simply hang
        // from it.
        QTest::newRow("below the screen") << QPoint(-100, 300) << "bottom right";
    }
    void removeMenuOpensInsideTheScreen()
    {
        QFETCH(QPoint, offset);
        QFETCH(QString, where);
        WindowRig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        const QRect screen = rig.window.screen()->availableGeometry();
        MorphButton* remove = rig.cut().fltRemove;
        // Worked out anew at each call, because the window moves between the calls.
        const auto buttonOnScreen = [remove] {
            return QRect(remove->mapToGlobal(QPoint(0, 0)), remove->size());
        };
        const QPoint corner = where == "top left" ? screen.topLeft() : screen.bottomRight();
        // The window is shifted by the distance from the button's present corner to the wanted
        // one. With a screen corner of (1919, 1079), an offset of (-10, -10) and the button's
        // corner at (300, 400), the target is (1909, 1069) and the window moves by (1609, 669).
        rig.window.move(rig.window.pos() + corner + offset - buttonOnScreen().bottomRight());
        // The window system may apply the move late or a few pixels off, so the test waits until
        // the horizontal and vertical errors together are under 10 pixels.
        QTRY_VERIFY((buttonOnScreen().bottomRight() - corner - offset).manhattanLength() < 10);
        remove->setFocus();
        QMenu* menu = rig.window.menus().mnuRPL();

        // The key is sent straight to the button, so it works even where the button lies off the
        // screen and no pointer could reach it.
        QTest::keyClick(remove, Qt::Key_Space);

        QTRY_VERIFY(menu->isVisible());
        // contains() asks for the whole menu rectangle, not just its corner; the message gives the
        // position and size if any part sticks out.
        QVERIFY2(screen.contains(menu->geometry()), qPrintable(QStringLiteral("menu at %1,%2 %3x%4")
                                                                   .arg(menu->x())
                                                                   .arg(menu->y())
                                                                   .arg(menu->width())
                                                                   .arg(menu->height())));
        menu->hide();
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT defined in a source file needs its generated code in that same
// file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
