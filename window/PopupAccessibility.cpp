/*
 * Gives the application an accessible object that appends every visible QMenu to the children Qt
 * reports. Counting, lookup by index and the reverse lookup share one numbering, windows first,
 * and gather the menus afresh on each call, so nothing has to be kept up to date.
 */
#include "window/PopupAccessibility.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QMenu>

namespace {

QList<QMenu*> openMenus()
{
    QList<QMenu*> menus;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            menus << menu;
    }
    return menus;
}

// The windows first, as Qt lists them; then each open menu. A menu's accessible parent is the
// application already, so the two directions agree.
class ApplicationWithMenus : public QAccessibleApplication
{
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + int(openMenus().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = openMenus();
        // A menu may have closed since the caller counted. With 2 windows and 1 menu, index 2 is
        // that menu and index 3 gives null.
        if (index - windows >= menus.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(menus.at(index - windows));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        // A child that is no QMenu casts to null, which the list never holds, so the answer is -1.
        const auto menu = openMenus().indexOf(qobject_cast<QMenu*>(child->object()));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + int(menu);
    }
};

QAccessibleInterface* applicationInterface(const QString&, QObject* object)
{
    if (object && object == QCoreApplication::instance())
        return new ApplicationWithMenus;
    // Null lets Qt try its other factories.
    return nullptr;
}

} // namespace

void installPopupAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(applicationInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
