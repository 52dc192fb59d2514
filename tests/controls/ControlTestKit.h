#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <memory>

// A plain widget filled with one colour, for a control to sit on; whatever a control leaves
// see-through shows this colour.
std::unique_ptr<QWidget> makeContainer(const QColor& colour, QSize size = QSize(400, 120));

// What the container shows in the control's rectangle, the control included.
QImage shownOnContainer(const QWidget& control);

// Sends one mouse event with an exact position, button, held buttons and modifiers.
void sendMouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The pixel colour without its alpha.
QColor rgbAt(const QImage& image, int x, int y);
