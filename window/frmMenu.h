#pragma once

#include <QWidget>

class Playlist;
class QAction;
class QMenu;

// A window that is never shown: it only holds the pop-up menus and their check marks.
class frmMenu : public QWidget
{
    Q_OBJECT

public:
    explicit frmMenu(Playlist& playlist, QWidget* parent = nullptr);

    // "RemovePlayList": Selected, All but selected, All.
    QMenu* mnuRPL() const { return m_mnuRPL; }
    QAction* mnuSelected() const { return m_mnuSelected; }
    QAction* mnuABS() const { return m_mnuABS; }
    QAction* mnuAll() const { return m_mnuAll; }

    // "TimeMenu": Time elapsed, Time remaining; exactly one of them checked.
    QMenu* mnuTime() const { return m_mnuTime; }
    QAction* mnuTimeElapsed() const { return m_mnuTimeElapsed; }
    QAction* mnuTimeRemaining() const { return m_mnuTimeRemaining; }

    // Checks "Time elapsed" when showElapsed, "Time remaining" otherwise.
    void setTimeChecks(bool showElapsed);

signals:
    // The user chose the clock mode that is not checked; choosing the checked one says nothing.
    void timeSettingRequested();

private:
    QAction* addTimeItem(const QString& text, const QKeySequence& shortcut);

    QMenu* m_mnuRPL;
    QAction* m_mnuSelected;
    QAction* m_mnuABS;
    QAction* m_mnuAll;
    QMenu* m_mnuTime;
    QAction* m_mnuTimeElapsed;
    QAction* m_mnuTimeRemaining;
};
