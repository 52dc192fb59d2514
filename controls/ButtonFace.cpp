/*
 * Paints a button in two separate passes, the face and then the caption on top. Both start from
 * the same base colour, greyed when disabled, so the ink is chosen to suit the face. Each pass
 * saves and restores the painter, which keeps its pen, font and render hint from the caller.
 */
#include "controls/ButtonFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal CornerRadius = 3.5;

// Moves each channel by amount, where 0 keeps from and 1 reaches to: 100 towards 255 by 0.32 is
// 149.6, rounded to 150. Alpha is dropped.
QColor mix(const QColor& from, const QColor& to, qreal amount)
{
    auto blend = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(blend(from.red(), to.red()), blend(from.green(), to.green()),
                  blend(from.blue(), to.blue()));
}

QColor faceBase(const ButtonFaceState& state)
{
    const QColor base = state.base.toRgb();
    return state.enabled ? base : mix(base, QColor(160, 160, 160), 0.55);
}

// Weighs the channels by perceived brightness: pure green gives about 150 and counts as light,
// pure red about 76 and does not.
bool isLight(const QColor& colour)
{
    return 0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue() > 140;
}

} // namespace

void paintButtonFace(QPainter& painter, const QRect& area, const ButtonFaceState& state)
{
    const QColor base = faceBase(state);
    const QColor white(255, 255, 255), black(0, 0, 0);
    QColor top = mix(base, white, 0.32), bottom = mix(base, black, 0.10);
    // Pressed wins over hovered; its darker top and lighter bottom reverse the gradient.
    if (state.pressed) {
        top = mix(base, black, 0.20);
        bottom = mix(base, white, 0.12);
    } else if (state.hovered) {
        top = mix(base, white, 0.60);
        bottom = mix(base, white, 0.05);
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp
    // under antialiasing.
    const QRectF face = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(face, CornerRadius, CornerRadius);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillPath(outline, gradient);

    if (!state.pressed) {
        // A light line just inside the top edge makes the face stand up.
        painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
        painter.drawLine(face.topLeft() + QPointF(CornerRadius, 1),
                         face.topRight() + QPointF(-CornerRadius, 1));
    }
    painter.setPen(QPen(mix(base, black, state.pressed ? 0.60 : 0.45), 1));
    // drawPath also fills with the current brush, so the painter must arrive without one or the
    // gradient is covered.
    painter.drawPath(outline);

    if (state.focused) {
        QColor ring = isLight(base) ? QColor(30, 90, 200) : QColor(255, 255, 255);
        ring.setAlpha(200);
        painter.setPen(QPen(ring, 1, Qt::DotLine));
        painter.drawRoundedRect(face.adjusted(2.5, 2.5, -2.5, -2.5), CornerRadius - 1,
                                CornerRadius - 1);
    }
    painter.restore();
}

void paintButtonCaption(QPainter& painter, const QRect& area, const ButtonFaceState& state,
                        const QString& caption, const QFont& font)
{
    const QColor base = faceBase(state);
    QColor ink = isLight(base) ? QColor(24, 26, 28) : QColor(255, 255, 255);
    if (!state.enabled)
        ink = mix(ink, base, 0.5);
    QRect room = area.adjusted(4, 2, -4, -2);
    // The caption moves with the pressed face.
    if (state.pressed)
        room.translate(1, 1);

    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    // A single & in the caption underlines the next letter; && shows an ampersand.
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
    painter.restore();
}
