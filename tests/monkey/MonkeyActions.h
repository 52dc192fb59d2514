#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>

class ActionLog;
class MonkeyScratch;
class MorphButton;
class QUrl;
class QWidget;
class SeekLine;
class frmMain;

// A user's random actions on the main window: presses of every button (by mouse, by keys and by
// a screen reader), clicks and drags on the seek line and the volume bar, clicks on the clock,
// picks in the pop-up menus and the menu bar, shortcuts, clicks, double clicks, keys and drops
// on the playlist, typing into the number boxes. Mouse and keys arrive through the window
// system, as a user's do, so pop-up menus and mouse grabs route them. An action is drawn from the
// generator alone and adapts to the window only when it runs: the same seed draws the same actions.
class MonkeyActions
{
public:
    struct Action
    {
        QString description;
        std::function<void()> perform;
    };

    MonkeyActions(frmMain& window, MonkeyScratch& scratch, ActionLog& log);

    Action next(QRandomGenerator& random);
    // Makes the window active again after a pop-up menu closed, as a desktop does.
    void giveBackActivation();
    // Closes what an action left open: a pop-up menu, the About window.
    void closeLeftovers();
    // The addresses the source-code menu opened, as the desktop's stand-in received them.
    void urlOpened(const QUrl& url);
    const QStringList& openedUrls() const { return m_openedUrls; }

private:
    Action pressButton(QRandomGenerator& random);
    Action clickLine(QRandomGenerator& random);
    Action dragLine(QRandomGenerator& random);
    // Presses the start button at one place and the end button at another, as a user marks.
    Action markRange(QRandomGenerator& random);
    Action clickClock(QRandomGenerator& random);
    Action pickRemovalMenu(QRandomGenerator& random);
    Action pickTimeMenu(QRandomGenerator& random);
    Action pickMenuBar(QRandomGenerator& random);
    Action clickPlaylist(QRandomGenerator& random);
    Action dropOnPlaylist(QRandomGenerator& random);
    Action pressListKey(QRandomGenerator& random);
    Action typeNumber(QRandomGenerator& random);
    Action clickOption(QRandomGenerator& random);
    Action clickMute(QRandomGenerator& random);
    Action pressShortcut(QRandomGenerator& random);
    Action movePointer(QRandomGenerator& random);
    Action wait(QRandomGenerator& random);

    // Makes the panel that holds widget the visible one, with its switch button, as a user
    // must before reaching it.
    void reach(QWidget* widget);
    void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
    void press(QWidget* widget, QPoint at, Qt::MouseButton button);
    void moveTo(QWidget* widget, QPoint at);
    void release(QWidget* widget, QPoint at, Qt::MouseButton button);
    void typeKey(int key, Qt::KeyboardModifiers modifiers = {});
    // Picks item (from 0; past the last: Escape; -1: leaves the menu open) in the pop-up menu
    // the action before opened.
    void pickInPopup(int item, const QString& menuName);
    // Tells the scratch folder which parts the divide a click starts may write.
    void expectDivideOutputs();
    SeekLine* line(int index) const;

    frmMain& m_window;
    MonkeyScratch& m_scratch;
    ActionLog& m_log;
    QList<MorphButton*> m_buttons; // every button of the window, by name
    QStringList m_openedUrls;
    QObject m_connections; // ends the connections to the window's buttons with the actions
};
