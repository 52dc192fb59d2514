#include "controls/PointerTakeover.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

bool handlerTookThePointer(const std::function<void()>& handler)
{
    // A nested event loop is the only thing that makes the dispatcher wait during a handler.
    bool waited = false;
    QMetaObject::Connection watch;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        watch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [&waited] { waited = true; });
    handler();
    QObject::disconnect(watch);
    return waited || QApplication::activePopupWidget() != nullptr;
}
