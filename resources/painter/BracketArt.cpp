/*
 * Draws a bracket and its mask from one path, so that the two line up. bracketShape builds the
 * start bracket and mirrors it for the end.
 */
#include "resources/painter/BracketArt.h"

#include "resources/painter/ArtKit.h"

#include <QTransform>

namespace {

constexpr QSize Size(25, 54);

QPainterPath bracketShape(BracketSide side)
{
    QPainterPath start;
    // The bars overlap at the corners, which the default odd-even rule would leave as holes.
    // Simplifying then merges them into one outline, so the edge pen draws no lines inside.
    start.setFillRule(Qt::WindingFill);
    start.addRoundedRect(QRectF(3, 3, 7, 48), 1.5, 1.5);  // the stem
    start.addRoundedRect(QRectF(3, 3, 19, 7), 1.5, 1.5);  // the upper arm
    start.addRoundedRect(QRectF(3, 44, 19, 7), 1.5, 1.5); // the lower arm
    start = start.simplified();
    if (side == BracketSide::Start)
        return start;
    // Maps x to 25 - x, so the stem moves from 3..10 to 15..22.
    return QTransform(-1, 0, 0, 1, Size.width(), 0).map(start);
}

} // namespace

QImage paintBracket(BracketSide side)
{
    QImage canvas = newCanvas(Size, Qt::white);
    QPainter painter;
    beginSmooth(painter, canvas);

    const QPainterPath shape = bracketShape(side);
    QLinearGradient body(0, 0, Size.width(), 0);
    const bool start = side == BracketSide::Start;
    // The stops swap with the side, which keeps the light end at the stem.
    body.setColorAt(start ? 0 : 1, QColor(120, 236, 120));
    body.setColorAt(start ? 1 : 0, QColor(20, 164, 40));
    fillWithEdge(painter, shape, body, QColor(0, 96, 24), 1.4);
    return canvas;
}

QImage paintBracketMask(BracketSide side)
{
    return shapeMask(Size, bracketShape(side));
}
