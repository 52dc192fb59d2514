#include "window/frmMenu.h"

#include "window/Playlist.h"

#include <QMenu>

frmMenu::frmMenu(Playlist& playlist, QWidget* parent)
    : QWidget(parent, Qt::Window), m_mnuRPL(new QMenu("RemovePlayList", this)),
      m_mnuSelected(m_mnuRPL->addAction("Selected")),
      m_mnuABS(m_mnuRPL->addAction("All but selected")), m_mnuAll(m_mnuRPL->addAction("All")),
      m_mnuTime(new QMenu("TimeMenu", this)),
      m_mnuTimeElapsed(addTimeItem("Time elapsed", QKeySequence(Qt::CTRL | Qt::Key_T))),
      m_mnuTimeRemaining(addTimeItem("Time remaining", QKeySequence(Qt::CTRL | Qt::Key_R)))
{
    setObjectName("frmMenu");
    m_mnuRPL->setObjectName("mnuRPL");
    m_mnuSelected->setObjectName("mnuSelected");
    m_mnuABS->setObjectName("mnuABS");
    m_mnuAll->setObjectName("mnuAll");
    m_mnuTime->setObjectName("mnuTime");
    m_mnuTimeElapsed->setObjectName("mnuTimeElapsed");
    m_mnuTimeRemaining->setObjectName("mnuTimeRemaining");

    // A screen reader chooses a command by triggering it while its menu stays open, where a click
    // closes the menu first; closing it here leaves the same screen either way.
    for (QMenu* menu : {m_mnuRPL, m_mnuTime})
        connect(menu, &QMenu::triggered, menu, &QMenu::hide);

    connect(m_mnuSelected, &QAction::triggered, this, [&playlist] {
        playlist.RemoveEntries(true, false);
        playlist.RenumberPlayList();
    });
    connect(m_mnuABS, &QAction::triggered, this, [&playlist] {
        playlist.RemoveEntries(false, false);
        playlist.RenumberPlayList();
    });
    connect(m_mnuAll, &QAction::triggered, this,
            [&playlist] { playlist.RemoveEntries(true, true); });

    setTimeChecks(true);
}

QAction* frmMenu::addTimeItem(const QString& text, const QKeySequence& shortcut)
{
    QAction* item = m_mnuTime->addAction(text);
    item->setShortcut(shortcut);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item](bool checkedNow) {
        // The marks follow the clock mode alone, so undo the toggle the menu has just made.
        item->setChecked(!checkedNow);
        if (checkedNow)
            emit timeSettingRequested();
    });
    return item;
}

void frmMenu::setTimeChecks(bool showElapsed)
{
    m_mnuTimeElapsed->setChecked(showElapsed);
    m_mnuTimeRemaining->setChecked(!showElapsed);
}
