#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The look of a push button: a rounded face with a soft vertical gradient derived from its
// background colour, lighter under the pointer, turned over while pressed.
struct ButtonFaceState
{
    QColor base;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    bool enabled = true;
};

void paintButtonFace(QPainter& painter, const QRect& area, const ButtonFaceState& state);

// The caption, centred and wrapped, in black or white, whichever reads better on the face.
void paintButtonCaption(QPainter& painter, const QRect& area, const ButtonFaceState& state,
                        const QString& caption, const QFont& font);
