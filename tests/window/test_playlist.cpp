/*
 * Checks adding, removing and renumbering on two lists that must stay in step: the shown texts,
 * such as "1. a.mp3", and the full paths in the same rows. The tests put entries straight into a
 * small window or add them through scripted pickers, run a playlist method or menu action, then
 * compare both lists. A long removal lets the event loop run part-way, so other changes can arrive
 * in the middle of it. The last tests send such changes in and require them to take effect only
 * after the removal.
 */
#include "ScriptedPrompts.h"
#include "WindowRig.h"
#include "controls/MorphButton.h"
#include "dialogs/cCommonDLG.h"
#include "window/Playlist.h"
#include "window/frmMenu.h"

#include <QAction>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The cut panel's share of the window: the two lists, the dialog object and the menu holder.
class PlaylistWindow
{
public:
    // The lists belong to the window through their parent. The playlist gets both lists and the
    // dialog, and the menus get the playlist, so a triggered menu action ends in the same object
    // that the tests call directly.
    PlaylistWindow()
        : display(new QListWidget(&window)), paths(new QListWidget(&window)), dialog(prompts),
          playlist(display, paths, dialog), menus(playlist, &window)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(display);
        layout->addWidget(paths);
    }

    // Entries put straight into both lists, as if added earlier; nothing is current.
    void fill(const QStringList& texts, const QStringList& fullPaths)
    {
        // Row i of one list belongs to row i of the other, so callers pass as many paths as texts.
        display->addItems(texts);
        paths->addItems(fullPaths);
    }

    QStringList texts() const { return itemTexts(display); }
    QStringList pathTexts() const { return itemTexts(paths); }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (int i = 0; i < display->count(); ++i)
            if (display->item(i)->isSelected())
                rows.append(i);
        return rows;
    }

    // Adds to the selection and leaves the current row alone. Each row must exist, as item() gives
    // null for one out of range.
    void select(const QList<int>& rows)
    {
        for (int row : rows)
            display->item(row)->setSelected(true);
    }

    // The order of the members counts: they are built from top to bottom, each from those above
    // it. Destruction runs the other way, so the playlist and the menus go before the window that
    // deletes the lists.
    QWidget window;
    QListWidget* display;
    QListWidget* paths;
    ScriptedPrompts prompts;
    cCommonDLG dialog;
    Playlist playlist;
    frmMenu menus;

private:
    static QStringList itemTexts(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
};

class TestPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void listsAreShapedForTheirRoles();
    void addCommand_data();
    void addCommand();
    void addCommandAsksForSeveralExistingFiles();
    void addKeepsTheUserSelection();
    void addStopsAtTheCap();
    void addToAFullListChangesNothing();
    void removal_data();
    void removal();
    void removalKeepsTheCurrentEntryWhenItStays();
    void renumberingTwiceChangesNothingMore_data();
    void renumberingTwiceChangesNothingMore();
    void longRemovalLetsTheEventLoopRun();
    void changesDuringTheRemovalScanWaitTheirTurn_data();
    void changesDuringTheRemovalScanWaitTheirTurn();
    void clickQueuedDuringTheRemovalScanAddsAfterIt();
};

namespace {

// Long enough for the removal scan to let the event loop run part-way through.
constexpr int LongList = 600;

QString longListName(int number)
{
    return "x" + QString::number(number) + ".mp3";
}

// The entries of a long list that has lost the given rows, then gained the given names.
QStringList longListAfter(const QList<int>& removedRows, const QStringList& addedNames)
{
    // The removed rows are counted from 0 in the full list. Losing rows 1 and 500 drops x2.mp3 and
    // x501.mp3, leaves 598 names and makes the second entry "2. x3.mp3"; one added name becomes
    // number 599. With nothing removed or added, the result is the starting list.
    QStringList names;
    for (int row = 0; row < LongList; ++row)
        if (!removedRows.contains(row))
            names.append(longListName(row + 1));
    names += addedNames;
    QStringList texts;
    for (int i = 0; i < names.size(); ++i)
        texts.append(QString::number(i + 1) + ". " + names[i]);
    return texts;
}

// Everything after the first blank is the name: "2. x3.mp3" gives /m/x3.mp3. A play-time tag would
// end up in the path, so this suits untagged entries.
QStringList pathsOf(const QStringList& texts)
{
    QStringList paths;
    for (const QString& text : texts)
        paths.append("/m/" + text.section(u' ', 1));
    return paths;
}

} // namespace

void TestPlaylist::listsAreShapedForTheirRoles()
{
    PlaylistWindow w;
    w.window.show();

    QCOMPARE(w.display->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(w.display->isVisible());
    // The fixture puts this list into the layout and never hides it, so it would show with the
    // window if setting up the playlist had not hidden it.
    QVERIFY(!w.paths->isVisible());
}

void TestPlaylist::addCommand_data()
{
    QTest::addColumn<QStringList>("texts");       // entries already in the list
    QTest::addColumn<QList<QStringList>>("adds"); // what the dialog returns, one add each
    QTest::addColumn<QStringList>("expectedTexts");
    QTest::addColumn<QStringList>("expectedPaths");
    QTest::addColumn<int>("currentRow");

    QTest::newRow("one file into an empty list")
        << QStringList{} << QList<QStringList>{{"/music/a.mp3"}} << QStringList{"1. a.mp3"}
        << QStringList{"/music/a.mp3"} << 0;
    // The picked order is kept, c before a, and the first entry of the whole list becomes current,
    // not the first new one.
    QTest::newRow("three files into a list of two")
        << QStringList{"1. p.mp3", "2. q.mp3"}
        << QList<QStringList>{{"/music/c.mp3", "/music/a.mp3", "/music/b.mp3"}}
        << QStringList{"1. p.mp3", "2. q.mp3", "3. c.mp3", "4. a.mp3", "5. b.mp3"}
        << QStringList{"/x/p.mp3", "/x/q.mp3", "/music/c.mp3", "/music/a.mp3", "/music/b.mp3"} << 0;
    QTest::newRow("two files in the root")
        << QStringList{} << QList<QStringList>{{"/a.mp3", "/b.mp3"}}
        << QStringList{"1. a.mp3", "2. b.mp3"} << QStringList{"/a.mp3", "/b.mp3"} << 0;
    QTest::newRow("the same file twice")
        << QStringList{} << QList<QStringList>{{"/music/a.mp3"}, {"/music/a.mp3"}}
        << QStringList{"1. a.mp3", "2. a.mp3"} << QStringList{"/music/a.mp3", "/music/a.mp3"} << 0;
    QTest::newRow("blanks, points and letters beyond ASCII")
        << QStringList{} << QList<QStringList>{{"/my music/v1.2/Sæt ø.mp3"}}
        << QStringList{"1. Sæt ø.mp3"} << QStringList{"/my music/v1.2/Sæt ø.mp3"} << 0;
    QTest::newRow("cancelled dialog")
        << QStringList{"1. p.mp3", "2. q.mp3"} << QList<QStringList>{{}}
        << QStringList{"1. p.mp3", "2. q.mp3"} << QStringList{"/x/p.mp3", "/x/q.mp3"} << -1;
}

void TestPlaylist::addCommand()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<QStringList>, adds);
    QFETCH(QStringList, expectedTexts);
    QFETCH(QStringList, expectedPaths);
    QFETCH(int, currentRow);

    PlaylistWindow w;
    QStringList earlierPaths;
    for (const QString& text : texts)
        earlierPaths.append("/x/" + text.section(u' ', 1));
    w.fill(texts, earlierPaths);
    for (const QStringList& chosen : adds) {
        w.prompts.answerOpen(chosen);
        w.playlist.OpenFiles();
    }

    QCOMPARE(w.texts(), expectedTexts);
    QCOMPARE(w.pathTexts(), expectedPaths);
    QCOMPARE(w.display->currentRow(), currentRow);
    QCOMPARE(w.prompts.messages().size(), 0);
}

void TestPlaylist::addCommandAsksForSeveralExistingFiles()
{
    PlaylistWindow w;
    // No answer is prepared, so the picker counts as cancelled, but its request is recorded all
    // the same.
    w.playlist.OpenFiles();

    QCOMPARE(w.dialog.Flags(), u"528896"_s);
    QCOMPARE(w.prompts.openRequests().size(), 1);
    const FilePickerRequest& request = w.prompts.openRequests()[0];
    QCOMPARE(request.owner, &w.window);
    QVERIFY(request.multipleSelection);
    QVERIFY(request.fileMustExist);
}

void TestPlaylist::addKeepsTheUserSelection()
{
    PlaylistWindow w;
    w.fill({"1. p.mp3", "2. q.mp3"}, {"/x/p.mp3", "/x/q.mp3"});
    w.select({1});
    w.prompts.answerOpen({"/music/a.mp3"});
    w.playlist.OpenFiles();

    QCOMPARE(w.selectedRows(), QList<int>{1});
    // Making row 0 current must not select it: a plain setCurrentRow would replace the user's
    // selection of row 1.
    QCOMPARE(w.display->currentRow(), 0);
}

void TestPlaylist::addStopsAtTheCap()
{
    PlaylistWindow w;
    QStringList texts, paths;
    // Leaves room for two. Of the three files, the first two become numbers 32766 and 32767, the
    // third is left out, and false reports that not everything fitted.
    for (int i = 1; i <= Playlist::MaxEntries - 2; ++i) {
        texts.append(QString::number(i) + ". x.mp3");
        paths.append(u"/x/x.mp3"_s);
    }
    w.fill(texts, paths);

    QVERIFY(!w.playlist.addFiles({"/music/a.mp3", "/music/b.mp3", "/music/c.mp3"}));

    QCOMPARE(w.display->count(), Playlist::MaxEntries);
    QCOMPARE(w.paths->count(), Playlist::MaxEntries);
    QCOMPARE(w.texts().last(2), (QStringList{"32766. a.mp3", "32767. b.mp3"}));
    QCOMPARE(w.pathTexts().last(2), (QStringList{"/music/a.mp3", "/music/b.mp3"}));
    QCOMPARE(w.display->currentRow(), -1);
}

void TestPlaylist::addToAFullListChangesNothing()
{
    PlaylistWindow w;
    w.fill(QStringList(Playlist::MaxEntries, u"n. x.mp3"_s),
           QStringList(Playlist::MaxEntries, u"/x/x.mp3"_s));
    w.prompts.answerOpen({"/music/a.mp3"});
    w.playlist.OpenFiles();

    QCOMPARE(w.display->count(), Playlist::MaxEntries);
    QCOMPARE(w.paths->count(), Playlist::MaxEntries);
    QCOMPARE(w.pathTexts().last(), u"/x/x.mp3"_s);
    // A full list is no reason for a message: the chosen file is dropped silently.
    QCOMPARE(w.prompts.messages().size(), 0);
}

void TestPlaylist::removal_data()
{
    QTest::addColumn<QStringList>("texts"); // paths are "/m/" + the name
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expectedTexts");
    QTest::addColumn<QList<int>>("expectedSelected");

    const QStringList five{"1. a.mp3 - [03:25]", "2. b.mp3", "3. c.mp3", "4. d.mp3 - [01:00]",
                           "5. e.mp3 - [00:07]"};

    // Rows count from 0 and entries from 1, so rows 1 and 3 are entries 2 and 4. The time tags
    // stay with their names while the numbers change.
    QTest::newRow("Selected: entries 2 and 4 of 5")
        << five << QList<int>{1, 3} << "mnuSelected"
        << QStringList{"1. a.mp3 - [03:25]", "2. c.mp3", "3. e.mp3 - [00:07]"} << QList<int>{};
    QTest::newRow("Selected: none")
        << five << QList<int>{} << "mnuSelected" << five << QList<int>{};
    QTest::newRow("Selected: all")
        << five << QList<int>{0, 1, 2, 3, 4} << "mnuSelected" << QStringList{} << QList<int>{};
    // The kept entries stay selected and move up to rows 0 and 1.
    QTest::newRow("All but selected: entries 2 and 4 of 5")
        << five << QList<int>{1, 3} << "mnuABS" << QStringList{"1. b.mp3", "2. d.mp3 - [01:00]"}
        << QList<int>{0, 1};
    QTest::newRow("All but selected: none")
        << five << QList<int>{} << "mnuABS" << QStringList{} << QList<int>{};
    QTest::newRow("All but selected: all")
        << five << QList<int>{0, 1, 2, 3, 4} << "mnuABS" << five << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("All") << five << QList<int>{2} << "mnuAll" << QStringList{} << QList<int>{};
    QTest::newRow("Selected on an empty list")
        << QStringList{} << QList<int>{} << "mnuSelected" << QStringList{} << QList<int>{};
    QTest::newRow("All without renumbering is all the same")
        << QStringList{"4. a.mp3"} << QList<int>{} << "mnuAll" << QStringList{} << QList<int>{};
    // The entry without a blank after its number gets one when it is renumbered: "2.z.mp3" becomes
    // "1. z.mp3".
    QTest::newRow("names with points and without the blank")
        << QStringList{"1. x.y.mp3", "2.z.mp3", "3. w.mp3"} << QList<int>{0} << "mnuSelected"
        << QStringList{"1. z.mp3", "2. w.mp3"} << QList<int>{};
}

void TestPlaylist::removal()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, selected);
    QFETCH(QString, command);
    QFETCH(QStringList, expectedTexts);
    QFETCH(QList<int>, expectedSelected);

    // Takes the name after the first point: "1. a.mp3 - [03:25]" leaves " a.mp3 - [03:25]", which
    // is trimmed and cut at the next blank to a.mp3. Trimming serves entries with and without a
    // blank after the number, but a name with a blank inside would be cut short.
    auto pathOf = [](const QString& text) {
        return "/m/" + text.section(u'.', 1).trimmed().section(u' ', 0, 0);
    };
    PlaylistWindow w;
    QStringList paths;
    for (const QString& text : texts)
        paths.append(pathOf(text));
    w.fill(texts, paths);
    w.select(selected);

    // The action is found by its object name, so the command column must match one exactly;
    // findChild returns null otherwise.
    w.menus.findChild<QAction*>(command)->trigger();

    QCOMPARE(w.texts(), expectedTexts);
    // Deriving the expected paths from the expected texts checks that both lists lost the same
    // rows.
    QStringList expectedPaths;
    for (const QString& text : expectedTexts)
        expectedPaths.append(pathOf(text));
    QCOMPARE(w.pathTexts(), expectedPaths);
    QCOMPARE(w.selectedRows(), expectedSelected);
}

void TestPlaylist::removalKeepsTheCurrentEntryWhenItStays()
{
    PlaylistWindow w;
    w.fill({"1. a.mp3", "2. b.mp3", "3. c.mp3", "4. d.mp3"},
           {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"});
    // NoUpdate makes c.mp3 current without selecting it; if selected, it would be removed along
    // with b.mp3.
    w.display->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    w.select({1});

    w.menus.mnuSelected()->trigger();
    QCOMPARE(w.display->currentItem()->text(), u"2. c.mp3"_s);
    QCOMPARE(w.paths->item(w.display->currentRow())->text(), u"/m/c.mp3"_s);

    // By now c.mp3 sits in row 1 and is still current. When it is removed itself, no neighbour
    // becomes current in its place.
    w.select({1});
    w.menus.mnuSelected()->trigger();
    QCOMPARE(w.texts(), (QStringList{"1. a.mp3", "2. d.mp3"}));
    QCOMPARE(w.display->currentRow(), -1);
}

void TestPlaylist::renumberingTwiceChangesNothingMore_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("renumbered");

    QTest::newRow("gaps and a play-time tag")
        << QStringList{"7. a.mp3", "9. b.mp3 - [00:05]", "12. c.d.mp3"}
        << QStringList{"1. a.mp3", "2. b.mp3 - [00:05]", "3. c.d.mp3"};
    QTest::newRow("already in order")
        << QStringList{"1. a.mp3", "2. b.mp3"} << QStringList{"1. a.mp3", "2. b.mp3"};
    // A blank is supplied only where none follows the point, so the two here stay two on both
    // passes.
    QTest::newRow("more than one blank after the point")
        << QStringList{"5.  a.mp3"} << QStringList{"1.  a.mp3"};
}

void TestPlaylist::renumberingTwiceChangesNothingMore()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, renumbered);

    PlaylistWindow w;
    w.fill(texts, QStringList(texts.size(), u"/m/x.mp3"_s));

    w.playlist.RenumberPlayList();
    QCOMPARE(w.texts(), renumbered);
    w.playlist.RenumberPlayList();
    QCOMPARE(w.texts(), renumbered);
}

void TestPlaylist::longRemovalLetsTheEventLoopRun()
{
    PlaylistWindow w;
    const int n = 5000;
    QStringList texts, paths;
    for (int i = 1; i <= n; ++i) {
        texts.append(QString::number(i) + ". x.mp3");
        paths.append(u"/m/x.mp3"_s);
    }
    w.fill(texts, paths);
    w.display->item(n - 1)->setSelected(true);

    int turns = 0;
    // A queued call runs only when the event loop gets a turn, so the count shows whether the
    // removal let it in. One call is posted, hence exactly 1.
    QMetaObject::invokeMethod(
        this, [&turns] { ++turns; }, Qt::QueuedConnection);
    w.playlist.RemoveEntries(true, false);
    QCOMPARE(turns, 1);

    // Posted anew because the first call is used up; this time the renumbering has to let the loop
    // run.
    QMetaObject::invokeMethod(
        this, [&turns] { ++turns; }, Qt::QueuedConnection);
    w.playlist.RenumberPlayList();
    QCOMPARE(turns, 2);
    QCOMPARE(w.display->count(), n - 1);
}

void TestPlaylist::changesDuringTheRemovalScanWaitTheirTurn_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expectedTexts");

    const QList<int> selected{1, 500};
    QTest::newRow("an addition") << "addition" << longListAfter(selected, {"late.mp3"});
    QTest::newRow("the add command") << "add command" << longListAfter(selected, {"late.mp3"});
    // The first removal takes the selected entries with it, so the second one, when its turn
    // comes, finds nothing selected.
    QTest::newRow("another removal of the selected")
        << "mnuSelected" << longListAfter(selected, {});
    QTest::newRow("removal of all") << "mnuAll" << QStringList{};
    QTest::newRow("renumbering") << "renumbering" << longListAfter(selected, {});
}

void TestPlaylist::changesDuringTheRemovalScanWaitTheirTurn()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expectedTexts);

    PlaylistWindow w;
    const QStringList texts = longListAfter({}, {});
    w.fill(texts, pathsOf(texts));
    w.select({1, 500});
    w.prompts.answerOpen({"/m/late.mp3"});
    bool changeRan = false;
    // Runs at the scan's first turn of the event loop.
    QTimer::singleShot(0, &w.window, [&] {
        changeRan = true;
        if (change == "addition")
            w.playlist.addFiles({"/m/late.mp3"});
        else if (change == "add command")
            w.playlist.OpenFiles();
        else if (change == "renumbering")
            w.playlist.RenumberPlayList();
        else
            w.menus.findChild<QAction*>(change)->trigger();
    });

    w.menus.mnuSelected()->trigger();

    // If the scan never let the event loop run, the change would not have happened in the middle
    // of it and the comparisons would prove nothing.
    QVERIFY(changeRan);
    // There is no waiting here: the held-back change must be finished when trigger() returns.
    QCOMPARE(w.texts(), expectedTexts);
    QCOMPARE(w.pathTexts(), pathsOf(expectedTexts));
}

// Through the whole window: a press of the add button that waits in the queue while the removal
// scan runs is handled during one of its turns of the event loop, and adds after the scan.
void TestPlaylist::clickQueuedDuringTheRemovalScanAddsAfterIt()
{
    WindowRig rig;
    QStringList paths;
    for (int row = 0; row < LongList; ++row)
        paths.append("/m/" + longListName(row + 1));
    rig.prompts.answerOpen(paths);
    rig.cut().OpenFiles->click();
    QCOMPARE(rig.cut().lstPlayList->count(), LongList);
    rig.cut().lstPlayList->item(1)->setSelected(true);
    rig.cut().lstPlayList->item(500)->setSelected(true);

    rig.prompts.answerOpen({"/m/late.mp3"});
    MorphButton* add = rig.cut().OpenFiles;
    const QPointF centre = QRectF(add->rect()).center();
    // Posted events wait in the queue, while a simulated click would be handled at once, before
    // the removal starts. The queue owns and deletes them, so they are made with new. A click
    // takes both the press and the release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(add, new QMouseEvent(type, centre, add->mapToGlobal(centre),
                                                         Qt::LeftButton, Qt::LeftButton,
                                                         Qt::NoModifier));
    rig.window.menus().mnuSelected()->trigger();

    // One request filled the list and the other came from the queued click, which was neither lost
    // nor handled twice.
    QCOMPARE(rig.prompts.openRequests().size(), 2);
    const QStringList expectedTexts = longListAfter({1, 500}, {"late.mp3"});
    QStringList shownTexts;
    QStringList shownPaths;
    for (int row = 0; row < rig.cut().lstPlayList->count(); ++row) {
        shownTexts.append(rig.cut().lstPlayList->item(row)->text());
        shownPaths.append(rig.window.lstPlayListPath()->item(row)->text());
    }
    QCOMPARE(shownTexts, expectedTexts);
    QCOMPARE(shownPaths, pathsOf(expectedTexts));
}

QTEST_MAIN(TestPlaylist)
#include "test_playlist.moc"
