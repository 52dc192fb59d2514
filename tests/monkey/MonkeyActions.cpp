/*
 * Draws random user actions against the main window and hands each back as a line of text with a
 * closure that performs it. All random numbers are drawn while the action is made and none while
 * it runs, so what the window does during an action takes nothing from the generator. The closures
 * first bring the wanted panel into view, then send mouse and key events to the native window,
 * where Qt picks the receiving widget as it does for real input. Clicks on the divide and join
 * buttons also tell the scratch folder which output files may appear, and the log gets a note when
 * an action could not go as planned.
 */
#include "MonkeyActions.h"

#include "ActionLog.h"
#include "MonkeyScratch.h"
#include "base/LenientNumber.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "window/FormAbout.h"
#include "window/frmMain.h"
#include "window/frmMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace {

// What a user types into the part count and the insert time boxes: good numbers, and numbers
// that make no sense.
const QStringList TypedNumbers = {"0",   "1",  "2",   "3",       "5", "2.5", "3.5",
                                  "0.4", "-3", "abc", "7 parts", "",  "59",  "99999999999"};

// A divide into more parts than this is not drawn; the outputs are named up to it.
constexpr int MostParts = 100;

// Closes the modal About window, whose own loop runs until the user closes it, within ms of its
// opening. It looks every ms for as long as it lives: the events that QTest processes on the way
// to the key or the click that opens the window may outlast ms, so one look could come too early.
class AboutCloser
{
public:
    explicit AboutCloser(int ms)
    {
        // The cast gives null when no modal window is open or when it is of another type, so such
        // a tick does nothing and the timer tries again.
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* form = qobject_cast<FormAbout*>(QApplication::activeModalWidget()))
                form->close();
        });
        // The callers draw ms from 0 to 99. A timer of 0 ms would fire on every pass of the event
        // loop, so the shortest interval is 1.
        m_timer.start(std::max(ms, 1));
    }

private:
    // Destroying the closer destroys the timer and its connection with it, so a window opened by a
    // later action is not closed by this one.
    QTimer m_timer;
};

// Turns thousandths into text for the log: 437 gives "0.437", and a drag stop of -200 gives
// "-0.200".
QString fraction(int permille)
{
    return QString::number(permille / 1000.0, 'f', 3);
}

QString buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return QStringLiteral("right");
    case Qt::MiddleButton:
        return QStringLiteral("middle");
    default:
        return QStringLiteral("left");
    }
}

// An index from 0, each drawn in proportion to its weight.
int drawWeighted(QRandomGenerator& random, const QList<int>& weights)
{
    // The weights must add up to more than 0. With {30, 20, 15, 20, 15} the total is 100; a draw
    // of 55 loses 30, then 20, and the remaining 5 is below 15, so the index is 2. The draw is
    // below the total, which ends the loop inside the list, and an entry of weight 0 is stepped
    // over.
    int total = 0;
    for (int weight : weights)
        total += weight;
    int draw = random.bounded(total);
    int index = 0;
    while (draw >= weights[index])
        draw -= weights[index++];
    return index;
}

// Left most of the time, the others now and then.
Qt::MouseButton drawButton(QRandomGenerator& random, int leftOutOfTen)
{
    // One draw settles both questions. With leftOutOfTen at 8, 0 to 7 give left, 8 gives right and
    // 9 gives middle; with 0 the left button never comes up and the other two share the draws
    // evenly.
    const int draw = random.bounded(10);
    if (draw < leftOutOfTen)
        return Qt::LeftButton;
    return draw % 2 == 0 ? Qt::RightButton : Qt::MiddleButton;
}

// The point in the widget's window that lies at `at` in the widget, kept inside the window:
// the window system delivers nothing outside it.
QPoint inWindow(QWidget* widget, QPoint at)
{
    // The way through global coordinates works for a widget at any depth of the window. The window
    // must already have its native handle and be at least two pixels wide and high, or the bounds
    // of the clamp would cross.
    QWindow* window = widget->window()->windowHandle();
    const QPoint point = window->mapFromGlobal(widget->mapToGlobal(at));
    // The test library puts a point of (0, 0) in the middle of the window.
    return QPoint(std::clamp(point.x(), 1, window->width() - 1),
                  std::clamp(point.y(), 1, window->height() - 1));
}

// Events go to the native window and not to the widget, so whatever covers the widget, or its
// being disabled, counts as it would for a user. The handle exists once the window has been
// created natively.
QWindow* windowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}

} // namespace

MonkeyActions::MonkeyActions(frmMain& window, MonkeyScratch& scratch, ActionLog& log)
    : m_window(window), m_scratch(scratch), m_log(log),
      m_buttons(window.findChildren<MorphButton*>())
{
    // Buttons are drawn by their index in this list, so its order is part of what a seed means.
    // Sorting by name keeps it free of the order in which the window creates its children.
    std::sort(m_buttons.begin(), m_buttons.end(),
              [](MorphButton* a, MorphButton* b) { return a->objectName() < b->objectName(); });
    // However the button was pressed (mouse, keys, a mnemonic, a screen reader's delayed click),
    // its click reads the panel as the command does.
    QObject::connect(window.dividePanel().fltDivide, &MorphButton::Click, &m_connections,
                     [this] { expectDivideOutputs(); });
    // The path is read at the moment of the click, since later typing or browsing may change the
    // box. m_connections is the context of both connections: when it is destroyed they end, and no
    // click calls into a destroyed object.
    QObject::connect(window.joinPanel().fltMerge, &MorphButton::Click, &m_connections,
                     [this] { m_scratch.expectOutput(m_window.joinPanel().txtSource->text()); });
}

// Draws the kind first and then lets its maker draw the details from the same generator. The
// action is returned and not yet performed, so its text can be logged before anything happens.
MonkeyActions::Action MonkeyActions::next(QRandomGenerator& random)
{
    using Maker = Action (MonkeyActions::*)(QRandomGenerator&);
    struct Kind
    {
        int weight;
        Maker make;
    };
    // The weights add up to 95, so a button press comes up in about 36 of 100 actions. Adding,
    // reordering or reweighting entries changes which actions an old seed leads to.
    static const Kind kinds[] = {
        {34, &MonkeyActions::pressButton},   {6, &MonkeyActions::clickLine},
        {7, &MonkeyActions::dragLine},       {3, &MonkeyActions::markRange},
        {4, &MonkeyActions::clickClock},     {6, &MonkeyActions::pickRemovalMenu},
        {3, &MonkeyActions::pickTimeMenu},   {2, &MonkeyActions::pickMenuBar},
        {10, &MonkeyActions::clickPlaylist}, {3, &MonkeyActions::dropOnPlaylist},
        {2, &MonkeyActions::pressListKey},   {5, &MonkeyActions::typeNumber},
        {3, &MonkeyActions::clickOption},    {2, &MonkeyActions::clickMute},
        {2, &MonkeyActions::pressShortcut},  {2, &MonkeyActions::movePointer},
        {1, &MonkeyActions::wait},
    };
    // Taken from the table itself, so that the index drawn from the weights fits the same row of
    // kinds.
    static const QList<int> weights = [] {
        QList<int> list;
        for (const Kind& kind : kinds)
            list.append(kind.weight);
        return list;
    }();
    return (this->*kinds[drawWeighted(random, weights)].make)(random);
}

// ---- the actions ----

MonkeyActions::Action MonkeyActions::pressButton(QRandomGenerator& random)
{
    // The buttons that lead to a job, and the player's, more often than the rest: a cut needs
    // a played file and two marks at different places first.
    static const QHash<QString, int> weights = {
        {"Play", 4},           {"Stop", 2},           {"Pause", 2},         {"Forward", 3},
        {"optClipMark(0)", 3}, {"optClipMark(1)", 3}, {"fltCutAndSave", 3}, {"OpenFiles", 2},
        {"fltDivide", 3},      {"fltMerge", 3},       {"fltBrowse(0)", 2},  {"fltBrowse(1)", 2},
        {"fltBrowse3", 2},     {"fltBrowse1", 2}};
    // A button missing from the table still gets weight 1, so each button found in the window can
    // be drawn, also one added later.
    QList<int> buttonWeights;
    for (const MorphButton* each : m_buttons)
        buttonWeights.append(weights.value(each->objectName(), 1));
    MorphButton* button = m_buttons[drawWeighted(random, buttonWeights)];
    // Of the 20 ways, 0 to 13 are a left click, 14 and 15 a right or middle click, 16 and 17 the
    // Space key, 18 the Enter key and 19 the press action of the accessibility interface.
    const int way = random.bounded(20);
    if (way < 16) {
        const Qt::MouseButton mouse = way < 14 ? Qt::LeftButton : drawButton(random, 0);
        return {QStringLiteral("press %1 (%2 button)").arg(button->objectName(), buttonName(mouse)),
                [this, button, mouse] {
                    reach(button);
                    click(button, button->rect().center(), mouse);
                }};
    }
    if (way == 19) {
        return {QStringLiteral("press %1 (screen reader)").arg(button->objectName()),
                [this, button] {
                    reach(button);
                    // This path sends no mouse or key event, so it reaches the button without a
                    // pointer position and without giving it the focus first.
                    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                        QAccessibleActionInterface::pressAction());
                }};
    }
    const int key = way < 18 ? Qt::Key_Space : Qt::Key_Return;
    return {QStringLiteral("press %1 (%2 key)")
                .arg(button->objectName(), key == Qt::Key_Space ? "Space" : "Enter"),
            [this, button, key] {
                reach(button);
                // The key is sent to the window, which passes it on to the focused widget; without
                // the focus here another widget would get it.
                button->setFocus(Qt::TabFocusReason);
                typeKey(key);
            }};
}

MonkeyActions::Action MonkeyActions::clickLine(QRandomGenerator& random)
{
    // One time in four this is the volume line, otherwise the seek line.
    const int index = random.bounded(4) == 0 ? 1 : 0;
    // The upper bound is exclusive, so 1001 lets both ends of the line, 0 and 1000, come up.
    const int at = random.bounded(1001);
    const Qt::MouseButton button = drawButton(random, 8);
    return {QStringLiteral("click %1 at %2 (%3 button)")
                .arg(line(index)->objectName(), fraction(at), buttonName(button)),
            [this, index, at, button] {
                SeekLine* bar = line(index);
                reach(bar);
                click(bar, QPoint(bar->width() * at / 1000, bar->height() / 2), button);
            }};
}

MonkeyActions::Action MonkeyActions::dragLine(QRandomGenerator& random)
{
    const int index = random.bounded(4) == 0 ? 1 : 0;
    // Two drags in three start on the thumb. The start in `from` is drawn in either case, so this
    // choice does not shift the draws that follow.
    const bool onThumb = random.bounded(3) != 0;
    const int from = random.bounded(1001);
    QList<int> stops;
    for (int i = 0, count = 1 + random.bounded(4); i < count; ++i)
        stops.append(random.bounded(1401) - 200); // past both ends now and then
    QStringList places;
    for (int stop : stops)
        places.append(fraction(stop));
    return {QStringLiteral("drag %1 from %2 to %3")
                .arg(line(index)->objectName(), onThumb ? "the thumb" : fraction(from),
                     places.join(" to ")),
            [this, index, onThumb, from, stops] {
                SeekLine* bar = line(index);
                reach(bar);
                const int y = bar->height() / 2;
                QPoint start(bar->width() * from / 1000, y);
                if (onThumb) {
                    // The thumb is a child of the line, so its geometry is already in the line's
                    // coordinates. It is read now because earlier actions may have moved it.
                    const QWidget* thumb = bar->findChild<CustomControl*>();
                    start = thumb->geometry().center();
                }
                press(bar, start, Qt::LeftButton);
                QPoint last = start;
                for (int stop : stops) {
                    last = QPoint(bar->width() * stop / 1000, y);
                    moveTo(bar, last);
                }
                // The button is let go at the last stop, so the release adds no movement of its
                // own.
                release(bar, last, Qt::LeftButton);
            }};
}

// Does in one action what separate random actions seldom line up: click a place, set the first
// mark, drag the thumb to a second place, set the second mark. The places are drawn independently,
// so the second may lie before the first or on it.
MonkeyActions::Action MonkeyActions::markRange(QRandomGenerator& random)
{
    const int from = random.bounded(1001);
    const int to = random.bounded(1001);
    return {QStringLiteral("mark a cut from %1 to %2 of the seek line")
                .arg(fraction(from), fraction(to)),
            [this, from, to] {
                const CutPanel& cut = m_window.cutPanel();
                reach(cut.Pos);
                const int y = cut.Pos->height() / 2;
                click(cut.Pos, QPoint(cut.Pos->width() * from / 1000, y));
                click(cut.optClipMark[0], cut.optClipMark[0]->rect().center());
                // Looked up after the click on the line, which may have moved the thumb; an
                // earlier position could make the drag miss it.
                const QWidget* thumb = cut.Pos->findChild<CustomControl*>();
                press(cut.Pos, thumb->geometry().center(), Qt::LeftButton);
                moveTo(cut.Pos, QPoint(cut.Pos->width() * to / 1000, y));
                release(cut.Pos, QPoint(cut.Pos->width() * to / 1000, y), Qt::LeftButton);
                click(cut.optClipMark[1], cut.optClipMark[1]->rect().center());
            }};
}

MonkeyActions::Action MonkeyActions::clickClock(QRandomGenerator& random)
{
    const CutPanel& cut = m_window.cutPanel();
    const QList<CustomControl*> cells = {cut.BlankSpace, cut.MusicTime[0], cut.MusicTime[1],
                                         cut.Colon,      cut.MusicTime[2], cut.MusicTime[3]};
    const int index = random.bounded(int(cells.size()));
    const Qt::MouseButton button = drawButton(random, 5);
    CustomControl* cell = cells[index];
    return {QStringLiteral("click %1 (%2 button)").arg(cell->objectName(), buttonName(button)),
            [this, cell, button] {
                reach(cell);
                // The minus sign covers the blank cell in remaining mode: the click goes to
                // whichever the pointer is over.
                click(cell, cell->rect().center(), button);
            }};
}

MonkeyActions::Action MonkeyActions::pickRemovalMenu(QRandomGenerator& random)
{
    static const QStringList items = {"Selected", "All but selected", "All", "Escape", "nothing"};
    // The index goes to pickInPopup(), so the names must stand in the order of the menu's entries.
    // "Escape" relies on its index lying past the last entry, and "nothing" is passed as -1.
    const int item = drawWeighted(random, {30, 20, 15, 20, 15});
    const Qt::MouseButton button = drawButton(random, 6);
    return {QStringLiteral("open the removal menu (%1 button), pick %2")
                .arg(buttonName(button), items[item]),
            [this, item, button] {
                MorphButton* remove = m_window.cutPanel().fltRemove;
                reach(remove);
                click(remove, remove->rect().center(), button);
                pickInPopup(item == 4 ? -1 : item, QStringLiteral("mnuRPL"));
            }};
}

MonkeyActions::Action MonkeyActions::pickTimeMenu(QRandomGenerator& random)
{
    static const QStringList items = {"Time elapsed", "Time remaining", "Escape", "nothing"};
    const int item = random.bounded(int(items.size()));
    const int cell = random.bounded(4);
    return {
        QStringLiteral("open the clock menu on MusicTime(%1), pick %2").arg(cell).arg(items[item]),
        [this, item, cell] {
            CustomControl* digit = m_window.cutPanel().MusicTime[cell];
            reach(digit);
            // The clock menu is asked for with the right button; if none opens, pickInPopup()
            // notes it and picks nothing.
            click(digit, digit->rect().center(), Qt::RightButton);
            pickInPopup(item == 3 ? -1 : item, QStringLiteral("mnuTime"));
        }};
}

MonkeyActions::Action MonkeyActions::pickMenuBar(QRandomGenerator& random)
{
    const bool about = random.bounded(2) == 0;
    const int openFor = random.bounded(100);
    const QString name = about ? QStringLiteral("mnuAbout") : QStringLiteral("mnuDownload");
    return {QStringLiteral("pick %1 in the menu bar").arg(name), [this, name, about, openFor] {
                // The About window runs its own loop inside the click below, so the click returns
                // once that window is closed. The closer must therefore be ticking beforehand, and
                // it goes away when the action ends.
                std::optional<AboutCloser> closer;
                if (about)
                    closer.emplace(openFor);
                QMenuBar* bar = m_window.menuBar();
                const QAction* action = m_window.findChild<QAction*>(name);
                click(bar, bar->actionGeometry(const_cast<QAction*>(action)).center());
            }};
}

MonkeyActions::Action MonkeyActions::clickPlaylist(QRandomGenerator& random)
{
    // The number of entries is not known until the action runs, so a number up to 999 is drawn and
    // reduced then: with 7 entries, 437 picks entry 3.
    const int draw = random.bounded(1000);
    const int kind = random.bounded(10);
    // Repeated names serve as weights: of ten draws, four are plain clicks, two Ctrl-clicks, one a
    // Shift-click, two double-clicks and one a right-click.
    static const QStringList kinds = {"click",        "click",      "click",       "click",
                                      "Ctrl-click",   "Ctrl-click", "Shift-click", "double-click",
                                      "double-click", "right-click"};
    return {QStringLiteral("%1 playlist entry %2 (of the count)").arg(kinds[kind]).arg(draw),
            [this, draw, kind] {
                QListWidget* list = m_window.cutPanel().lstPlayList;
                reach(list);
                // With an empty list the click lands in the blank area, four pixels above the
                // lower edge.
                QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 4);
                if (list->count() > 0) {
                    QListWidgetItem* item = list->item(draw % list->count());
                    // An entry scrolled out of view has a rectangle outside the viewport, and the
                    // click would land on something else.
                    list->scrollToItem(item);
                    at = list->visualItemRect(item).center();
                }
                QWidget* viewport = list->viewport();
                if (kinds[kind] == "double-click")
                    QTest::mouseDClick(windowOf(viewport), Qt::LeftButton, {},
                                       inWindow(viewport, at));
                else if (kinds[kind] == "right-click")
                    click(viewport, at, Qt::RightButton);
                else
                    click(viewport, at, Qt::LeftButton,
                          kinds[kind] == "Ctrl-click"    ? Qt::ControlModifier
                          : kinds[kind] == "Shift-click" ? Qt::ShiftModifier
                                                         : Qt::NoModifier);
            }};
}

MonkeyActions::Action MonkeyActions::dropOnPlaylist(QRandomGenerator& random)
{
    // The choices are read when the action is made and must not be empty. Files are drawn
    // independently, so one drop may carry the same file twice.
    const QStringList choices = m_scratch.openChoices();
    QStringList files;
    for (int i = 0, count = 1 + random.bounded(3); i < count; ++i)
        files.append(choices[random.bounded(int(choices.size()))]);
    return {QStringLiteral("drop on the playlist: %1").arg(files.join(", ")), [this, files] {
                QListWidget* list = m_window.cutPanel().lstPlayList;
                reach(list);
                QMimeData data;
                QList<QUrl> urls;
                for (const QString& file : files)
                    urls.append(QUrl::fromLocalFile(file));
                data.setUrls(urls);
                const QPoint at = list->viewport()->rect().center();
                // The drag is imitated by handing the viewport an enter event and then the drop,
                // as a real drag would. sendEvent() returns after delivery, so the data on the
                // stack outlives both events.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(list->viewport(), &enter);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(list->viewport(), &drop);
            }};
}

MonkeyActions::Action MonkeyActions::pressListKey(QRandomGenerator& random)
{
    // The table is static because the closure keeps a reference to its row and runs after this
    // function has returned.
    static const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Up", Qt::Key_Up, {}},
                {"Down", Qt::Key_Down, {}},
                {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier},
                {"Home", Qt::Key_Home, {}},
                {"End", Qt::Key_End, {}},
                {"Page Down", Qt::Key_PageDown, {}},
                {"Ctrl+A", Qt::Key_A, Qt::ControlModifier}};
    const auto& key = keys[random.bounded(int(std::size(keys)))];
    return {QStringLiteral("press %1 on the playlist").arg(key.name), [this, &key] {
                QListWidget* list = m_window.cutPanel().lstPlayList;
                reach(list);
                list->setFocus(Qt::TabFocusReason);
                typeKey(key.key, key.modifiers);
            }};
}

MonkeyActions::Action MonkeyActions::typeNumber(QRandomGenerator& random)
{
    const int box = random.bounded(3);
    const QString text = TypedNumbers[random.bounded(int(TypedNumbers.size()))];
    // Box 0 is the part count; 1 and 2 stand for txtTime[0] and txtTime[1].
    QLineEdit* field =
        box == 0 ? m_window.dividePanel().txtNumDivide : m_window.dividePanel().txtTime[box - 1];
    return {QStringLiteral("type \"%1\" into %2").arg(text, field->objectName()),
            [this, field, text] {
                reach(field);
                click(field, field->rect().center());
                // A disabled box takes no focus; the keys would go to whatever has it.
                if (QApplication::focusWidget() != field) {
                    m_log.note(QStringLiteral("the box took no focus"));
                    return;
                }
                // The old text is selected and deleted first, so the new text replaces it; for the
                // empty text this leaves the box cleared.
                typeKey(Qt::Key_A, Qt::ControlModifier);
                typeKey(Qt::Key_Delete);
                for (const QChar c : text)
                    QTest::keyClick(windowOf(field), c.toLatin1());
            }};
}

MonkeyActions::Action MonkeyActions::clickOption(QRandomGenerator& random)
{
    QRadioButton* option = m_window.joinPanel().optMerge[random.bounded(3)];
    return {QStringLiteral("click %1").arg(option->text()), [this, option] {
                reach(option);
                // Six pixels from the left is where the round indicator sits. The widget may be
                // wider than its text, and a click in the middle could then fall beside the part
                // that reacts.
                click(option, QPoint(6, option->height() / 2));
            }};
}

MonkeyActions::Action MonkeyActions::clickMute(QRandomGenerator&)
{
    return {QStringLiteral("click Mute"), [this] {
                QCheckBox* mute = m_window.cutPanel().chkMute;
                reach(mute);
                click(mute, QPoint(6, mute->height() / 2));
            }};
}

MonkeyActions::Action MonkeyActions::pressShortcut(QRandomGenerator& random)
{
    // The clock modes, and the mnemonics of the menu bar and of "&Cut and Save As".
    static const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    } shortcuts[] = {{"Ctrl+T", Qt::Key_T, Qt::ControlModifier},
                     {"Ctrl+R", Qt::Key_R, Qt::ControlModifier},
                     {"Alt+C", Qt::Key_C, Qt::AltModifier},
                     {"Alt+D", Qt::Key_D, Qt::AltModifier},
                     {"Alt+A", Qt::Key_A, Qt::AltModifier}};
    const auto& shortcut = shortcuts[random.bounded(int(std::size(shortcuts)))];
    const int openFor = random.bounded(100);
    return {QStringLiteral("press %1").arg(shortcut.name), [this, &shortcut, openFor] {
                std::optional<AboutCloser> closer;
                // Alt+A is the shortcut that may open the modal About window, which would hold up
                // the key press until it is closed.
                if (shortcut.key == Qt::Key_A)
                    closer.emplace(openFor);
                typeKey(shortcut.key, shortcut.modifier);
            }};
}

MonkeyActions::Action MonkeyActions::movePointer(QRandomGenerator& random)
{
    const int x = random.bounded(1000);
    const int y = random.bounded(1000);
    return {
        QStringLiteral("move the pointer to %1, %2 of the window").arg(fraction(x), fraction(y)),
        [this, x, y] {
            moveTo(&m_window, QPoint(m_window.width() * x / 1000, m_window.height() * y / 1000));
        }};
}

MonkeyActions::Action MonkeyActions::wait(QRandomGenerator& random)
{
    // Long enough for the clock to tick and a short file to play to its end.
    const int ms = 200 + random.bounded(1000);
    // qWait() keeps processing events, so timers and playback go on; a plain sleep would freeze
    // the window under test.
    return {QStringLiteral("wait %1 ms").arg(ms), [ms] { QTest::qWait(ms); }};
}

// ---- the means ----

SeekLine* MonkeyActions::line(int index) const
{
    return index == 0 ? m_window.cutPanel().Pos : m_window.cutPanel().Volume;
}

// Must come before any use of the widget's position, since a widget on a hidden panel cannot be
// clicked. A widget outside the three panels matches none of them and nothing is pressed.
void MonkeyActions::reach(QWidget* widget)
{
    const struct
    {
        QWidget* panel;
        const char* switchButton;
    } panels[] = {{m_window.cutPanel().PicCut, "cmdCut"},
                  {m_window.joinPanel().PicJoin, "cmdJoin"},
                  {m_window.dividePanel().PicDivide, "cmdDivide"}};
    for (const auto& each : panels) {
        // isHidden() asks about the panel's own state, so a panel already switched to is left
        // alone and its button is not pressed again.
        if (each.panel->isHidden() && each.panel->isAncestorOf(widget)) {
            m_log.note(QStringLiteral("first press %1").arg(each.switchButton));
            auto* button = m_window.findChild<MorphButton*>(each.switchButton);
            click(button, button->rect().center());
        }
    }
}

void MonkeyActions::click(QWidget* widget, QPoint at, Qt::MouseButton button,
                          Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(windowOf(widget), button, modifiers, inWindow(widget, at));
}

void MonkeyActions::press(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    QTest::mousePress(windowOf(widget), button, {}, inWindow(widget, at));
}

void MonkeyActions::moveTo(QWidget* widget, QPoint at)
{
    // No button is passed: the test library remembers the one from press() and reports it as held,
    // which makes this a drag until release().
    QTest::mouseMove(windowOf(widget), inWindow(widget, at));
}

void MonkeyActions::release(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    QTest::mouseRelease(windowOf(widget), button, {}, inWindow(widget, at));
}

void MonkeyActions::typeKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go where the window system sends them: an open pop-up menu, or the focused widget.
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = &m_window;
    QTest::keyClick(windowOf(target), Qt::Key(key), modifiers);
}

void MonkeyActions::pickInPopup(int item, const QString& menuName)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The check of the name keeps the pick out of another menu that happens to be open. It comes
    // before the test for -1, so a menu that failed to open is noted even when nothing was to be
    // picked.
    if (!menu || menu->objectName() != menuName) {
        m_log.note(QStringLiteral("no menu opened"));
        return;
    }
    // The menu stays open on purpose, so that what follows meets a window with an open menu until
    // closeLeftovers() or another event closes it.
    if (item < 0)
        return;
    const QList<QAction*> actions = menu->actions();
    // An index past the last entry stands for leaving the menu with Escape.
    if (item >= actions.size()) {
        typeKey(Qt::Key_Escape);
        return;
    }
    click(menu, menu->actionGeometry(actions[item]).center());
}

void MonkeyActions::expectDivideOutputs()
{
    const QString folder = m_window.dividePanel().txtDir->text();
    const double count = roundHalfEven(leadingNumber(m_window.dividePanel().txtNumDivide->text()));
    if (folder.isEmpty())
        return;
    // A count of 3 in folder /a announces /a/Varnosk1.mp3 to /a/Varnosk3.mp3; a count below 1
    // announces nothing. The limit is compared as a double because a typed count such as
    // 99999999999 does not fit an int.
    for (int part = 1; part <= std::min<double>(count, MostParts); ++part)
        m_scratch.expectOutput(QStringLiteral("%1/Varnosk%2.mp3").arg(folder).arg(part));
}

void MonkeyActions::giveBackActivation()
{
    // A desktop gives the activation back to the window when a pop-up menu closes; the
    // offscreen platform does not, and keys would then reach no widget.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget() ||
        QApplication::activeWindow() == &m_window)
        return;
    m_window.activateWindow();
    // Waits up to a second for the activation. A failure is noted and the run goes on, so the log
    // can explain keys that had no effect afterwards.
    if (!QTest::qWaitForWindowActive(&m_window, 1000))
        m_log.note(QStringLiteral("the window did not become active again"));
}

void MonkeyActions::closeLeftovers()
{
    // Closing one pop-up may make the one beneath it active, as with a submenu, so this repeats
    // until none is left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (auto* form = qobject_cast<FormAbout*>(QApplication::activeModalWidget()))
        form->close();
}

void MonkeyActions::urlOpened(const QUrl& url)
{
    // Keeps the address as text and does nothing else with it.
    m_openedUrls.append(url.toString());
}
