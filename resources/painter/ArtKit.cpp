/*
 * Supplies the canvas, mask and fill steps the drawings are composed from. A picture starts with
 * newCanvas and beginSmooth, and shapeMask rasterises a path on a canvas of its own.
 */
#include "resources/painter/ArtKit.h"

#include <QPolygonF>

QImage newCanvas(QSize size, const QColor& background)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(background);
    return canvas;
}

void beginSmooth(QPainter& painter, QImage& canvas)
{
    painter.begin(&canvas);
    // This has to follow begin, which resets the painter's settings and would drop a hint set
    // earlier.
    painter.setRenderHint(QPainter::Antialiasing);
}

QImage shapeMask(QSize size, const QPainterPath& shape)
{
    QImage mask = newCanvas(size, Qt::black);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(shape, Qt::white);
    return mask;
}

void fillWithEdge(QPainter& painter, const QPainterPath& shape, const QBrush& body,
                  const QColor& edge, qreal edgeWidth)
{
    painter.fillPath(shape, body);
    // The pen straddles the path, so half of edgeWidth lies outside it: 1.2 reaches 0.6 pixel past
    // the outline.
    QPen pen(edge, edgeWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(shape, pen);
}

QLinearGradient verticalGradient(const QRectF& area, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Joins the last point to the first, so that a stroke also draws the final side.
    path.closeSubpath();
    return path;
}
