#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSize>

// Small pieces every drawing of the skin uses.

// A 24-bit canvas filled with one colour.
QImage newCanvas(QSize size, const QColor& background);

// A painter on a canvas with antialiasing on.
void beginSmooth(QPainter& painter, QImage& canvas);

// A mask: the shape in white on exact black, drawn without antialiasing so that every
// pixel is either see-through (0, 0, 0) or solid.
QImage shapeMask(QSize size, const QPainterPath& shape);

// Fills a shape and traces its edge with a pen wide enough to cover every pixel the mask
// keeps along that edge, so that no background colour bleeds into a masked look.
void fillWithEdge(QPainter& painter, const QPainterPath& shape, const QBrush& body,
                  const QColor& edge, qreal edgeWidth = 1.2);

// A top-to-bottom gradient across a rectangle, through the given stops.
QLinearGradient verticalGradient(const QRectF& area, const QColor& top, const QColor& bottom);

// A polygon path from points.
QPainterPath polygonPath(std::initializer_list<QPointF> points);
