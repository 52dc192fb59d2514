/*
 * Draws the two title buttons and their masks. Picture and mask both take their outline from
 * shapeOf, and the look changes only the colours.
 */
#include "resources/painter/TitleButtonArt.h"

#include "resources/SkinCatalog.h"
#include "resources/painter/ArtKit.h"

#include <QPainterPathStroker>

namespace {

constexpr QSize Size(15, 15);

QPainterPath crossShape()
{
    QPainterPath strokes;
    strokes.moveTo(3, 3);
    strokes.lineTo(12, 12);
    strokes.moveTo(12, 3);
    strokes.lineTo(3, 12);
    // Two bare lines enclose no area, so they are widened into an outline that can be filled and
    // masked. Square caps add 1.6 pixels at each end, and simplifying removes the inner lines at
    // the crossing that the edge pen would otherwise trace.
    QPainterPathStroker stroker;
    stroker.setWidth(3.2);
    stroker.setCapStyle(Qt::SquareCap);
    return stroker.createStroke(strokes).simplified();
}

QPainterPath triangleShape()
{
    return polygonPath({{1.5, 3.5}, {13.5, 3.5}, {7.5, 12.5}});
}

QPainterPath shapeOf(TitleButton button)
{
    return button == TitleButton::Close ? crossShape() : triangleShape();
}

QColor bodyColour(int look)
{
    switch (look) {
    case LookOver:
        return QColor(24, 150, 48);
    case LookDown:
        return QColor(0, 58, 16);
    default:
        return QColor(0, 100, 28);
    }
}

} // namespace

QImage paintTitleButton(TitleButton button, int look)
{
    QImage canvas = newCanvas(Size, Qt::white);
    QPainter painter;
    beginSmooth(painter, canvas);
    const QColor body = bodyColour(look);
    // The edge follows the body's look: 130 divides the brightness by 1.3, so a green of 100
    // becomes about 77.
    fillWithEdge(painter, shapeOf(button), body, body.darker(130), 1.0);
    return canvas;
}

QImage paintTitleButtonMask(TitleButton button)
{
    return shapeMask(Size, shapeOf(button));
}
