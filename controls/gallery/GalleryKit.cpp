/*
 * Gives a holder widget a plain background and feeds controls made-up mouse events.
 */
#include "controls/gallery/GalleryKit.h"

#include <QCoreApplication>
#include <QMouseEvent>

void fillBackground(QWidget& holder, const QColor& colour)
{
    holder.setAutoFillBackground(true);
    QPalette palette = holder.palette();
    palette.setColor(QPalette::Window, colour);
    holder.setPalette(palette);
}

void sendPointer(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    // On a press the pressed button already counts as held; on a move or release none does.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}
