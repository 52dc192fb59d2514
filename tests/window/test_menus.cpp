/*
 * Checks the removal menu and the clock's time menu, both held by a window that stays hidden. Each
 * test starts from a fresh playlist, dialog and menu holder built by init and taken down by
 * cleanup. The tests compare the menus' contents and order, then set the time marks and trigger
 * items to see whether a switch is requested. Choosing an item only asks for the change; the marks
 * move when setTimeChecks is called.
 */
#include "ScriptedPrompts.h"
#include "dialogs/cCommonDLG.h"
#include "window/Playlist.h"
#include "window/frmMenu.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every test function and around every data row.
    void init();
    void cleanup();

    void holderIsNeverShown();
    void removalMenu();
    void timeMenu_data();
    void timeMenu();
    void timeMenuItemsAreCheckable();
    void checkMarksFollowTheClockMode_data();
    void checkMarksFollowTheClockMode();
    void choosingATimeItem_data();
    void choosingATimeItem();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<cCommonDLG> m_dialog;
    std::unique_ptr<Playlist> m_playlist;
    // A plain pointer: the holder is created with m_window as its parent and is to be used only
    // between init and cleanup.
    frmMenu* m_menus = nullptr;
};

void TestMenus::init()
{
    // Built in order of need: the dialog takes the prompts, the playlist takes the dialog, and the
    // menu holder takes the playlist. The two lists are children of the window, which deletes
    // them.
    m_window = std::make_unique<QWidget>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_dialog = std::make_unique<cCommonDLG>(*m_prompts);
    m_playlist = std::make_unique<Playlist>(new QListWidget(m_window.get()),
                                            new QListWidget(m_window.get()), *m_dialog);
    m_menus = new frmMenu(*m_playlist, m_window.get());
}

void TestMenus::cleanup()
{
    // The window goes first, taking its child widgets with it while the playlist still exists. The
    // rest follows in reverse order of construction.
    m_window.reset();
    m_playlist.reset();
    m_dialog.reset();
    m_prompts.reset();
}

void TestMenus::holderIsNeverShown()
{
    // The parent is shown first, because a child of a hidden window would be invisible anyway. As
    // a window of its own, the holder does not appear along with its parent.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QVERIFY(!m_menus->isVisible());
    QVERIFY(m_menus->isWindow());
    QCOMPARE(m_menus->objectName(), u"frmMenu"_s);
}

void TestMenus::removalMenu()
{
    QMenu* menu = m_menus->mnuRPL();
    QCOMPARE(menu->objectName(), u"mnuRPL"_s);
    QCOMPARE(menu->title(), u"RemovePlayList"_s);

    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 3);
    // Comparing pointers ties each accessor to its place in the menu, so swapped items fail even
    // if their texts are right.
    QCOMPARE(items[0], m_menus->mnuSelected());
    QCOMPARE(items[1], m_menus->mnuABS());
    QCOMPARE(items[2], m_menus->mnuAll());
    QCOMPARE(items[0]->text(), u"Selected"_s);
    QCOMPARE(items[1]->text(), u"All but selected"_s);
    QCOMPARE(items[2]->text(), u"All"_s);
    QCOMPARE(items[0]->objectName(), u"mnuSelected"_s);
    QCOMPARE(items[1]->objectName(), u"mnuABS"_s);
    QCOMPARE(items[2]->objectName(), u"mnuAll"_s);
    for (QAction* item : items)
        QVERIFY(!item->isCheckable());
}

void TestMenus::timeMenu_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("elapsed") << 0 << "mnuTimeElapsed"
                             << "Time elapsed" << QKeySequence(u"Ctrl+T"_s);
    QTest::newRow("remaining") << 1 << "mnuTimeRemaining"
                               << "Time remaining" << QKeySequence(u"Ctrl+R"_s);
}

void TestMenus::timeMenu()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);

    QMenu* menu = m_menus->mnuTime();
    QCOMPARE(menu->objectName(), u"mnuTime"_s);
    QCOMPARE(menu->title(), u"TimeMenu"_s);
    // The size is checked before indexing, so both index values, 0 and 1, are in range.
    QCOMPARE(menu->actions().size(), 2);

    QAction* item = menu->actions()[index];
    QCOMPARE(item->objectName(), name);
    QCOMPARE(item->text(), text);
    QCOMPARE(item->shortcut(), shortcut);
}

void TestMenus::timeMenuItemsAreCheckable()
{
    QVERIFY(m_menus->mnuTimeElapsed()->isCheckable());
    QVERIFY(m_menus->mnuTimeRemaining()->isCheckable());
}

void TestMenus::checkMarksFollowTheClockMode_data()
{
    QTest::addColumn<bool>("showElapsed");

    QTest::newRow("elapsed") << true;
    QTest::newRow("remaining") << false;
}

void TestMenus::checkMarksFollowTheClockMode()
{
    QFETCH(bool, showElapsed);

    // Setting the opposite first makes the second call change both marks. For elapsed the calls
    // are false, then true, so marks left over from construction cannot pass.
    m_menus->setTimeChecks(!showElapsed);
    m_menus->setTimeChecks(showElapsed);

    QCOMPARE(m_menus->mnuTimeElapsed()->isChecked(), showElapsed);
    QCOMPARE(m_menus->mnuTimeRemaining()->isChecked(), !showElapsed);
}

void TestMenus::choosingATimeItem_data()
{
    QTest::addColumn<bool>("showElapsed");
    QTest::addColumn<QString>("chosen");
    // The number of signals expected: 0 when the chosen item matches the current mode, 1 when it
    // asks for the other.
    QTest::addColumn<int>("requests");

    QTest::newRow("elapsed while elapsed") << true << "mnuTimeElapsed" << 0;
    QTest::newRow("remaining while elapsed") << true << "mnuTimeRemaining" << 1;
    QTest::newRow("remaining while remaining") << false << "mnuTimeRemaining" << 0;
    QTest::newRow("elapsed while remaining") << false << "mnuTimeElapsed" << 1;
}

void TestMenus::choosingATimeItem()
{
    QFETCH(bool, showElapsed);
    QFETCH(QString, chosen);
    QFETCH(int, requests);

    m_menus->setTimeChecks(showElapsed);
    // The spy is attached after the marks are set, so it counts only what the trigger causes.
    QSignalSpy switchRequests(m_menus, &frmMenu::timeSettingRequested);

    // Triggering a checkable QAction normally flips its mark, so the checks below also prove that
    // the click leaves the marks as they were.
    m_menus->findChild<QAction*>(chosen)->trigger();

    QCOMPARE(switchRequests.size(), requests);
    // The marks change only when the owner switches the mode and sets them.
    QCOMPARE(m_menus->mnuTimeElapsed()->isChecked(), showElapsed);
    QCOMPARE(m_menus->mnuTimeRemaining()->isChecked(), !showElapsed);
}

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
