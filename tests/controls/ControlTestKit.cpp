/*
 * Gives a control a coloured parent to sit on, grabs the painted result for pixel checks and feeds
 * the control mouse events.
 */
#include "ControlTestKit.h"

#include <QCoreApplication>
#include <QMouseEvent>

std::unique_ptr<QWidget> makeContainer(const QColor& colour, QSize size)
{
    auto container = std::make_unique<QWidget>();
    container->setAutoFillBackground(true);
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, colour);
    container->setPalette(palette);
    container->resize(size);
    return container;
}

QImage shownOnContainer(const QWidget& control)
{
    // Grabbing through the parent paints its colour beneath the control, so the control must have
    // a parent.
    return control.parentWidget()->grab(control.geometry()).toImage();
}

void sendMouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, at, target.mapToGlobal(at), button, held, modifiers);
    // Delivery is immediate: the control has handled the event when this returns.
    QCoreApplication::sendEvent(&target, &event);
}

QColor rgbAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)).toRgb();
}
