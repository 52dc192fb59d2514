#pragma once

#include <QColor>
#include <QEvent>
#include <QWidget>

// Gives a holder widget a solid background, so that see-through parts show it.
void fillBackground(QWidget& holder, const QColor& colour);

// Sends the mouse event a user would cause at the given point of a control: a move with no
// button held, or a press or release of the button.
void sendPointer(QWidget& target, QEvent::Type type, QPointF at,
                 Qt::MouseButton button = Qt::NoButton);
