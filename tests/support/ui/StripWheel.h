#pragma once

#include "controls/LevelStrip.h"

#include <QApplication>
#include <QWheelEvent>

// Turns the mouse wheel over widget at x, on the strip's middle line: notches up (forward) when
// positive, with modifiers held.
inline void turnWheel(QWidget* widget, int x, int notches, Qt::KeyboardModifiers modifiers = {})
{
    const QPointF at(x, LevelStrip::StripHeight / 2);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}
