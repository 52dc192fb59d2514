#include "resources/painter/ThumbArt.h"

#include "resources/SkinCatalog.h"
#include "resources/painter/ArtKit.h"

namespace {

constexpr QSize SeekThumbSize(19, 20);
constexpr QSize VolumeHandleSize(14, 11);

// Flat on the left, pointing right at the middle of the bar.
QPainterPath seekThumbShape()
{
    return polygonPath({{0, 0}, {19, 10}, {0, 20}});
}

struct ThumbColours
{
    QColor top, middle, bottom, edge;
};

ThumbColours coloursOf(int look)
{
    switch (look) {
    case LookOver:
        return {QColor(214, 255, 214), QColor(72, 196, 84), QColor(16, 112, 32), QColor(8, 70, 20)};
    case LookDown:
        return {QColor(120, 128, 124), QColor(66, 72, 70), QColor(34, 38, 36), QColor(10, 12, 11)};
    default:
        return {QColor(244, 246, 245), QColor(162, 168, 166), QColor(86, 92, 90),
                QColor(34, 38, 36)};
    }
}

} // namespace

QImage paintSeekThumb(int look)
{
    const ThumbColours colours = coloursOf(look);
    QImage canvas = newCanvas(SeekThumbSize, Qt::white);
    QPainter painter;
    beginSmooth(painter, canvas);

    QLinearGradient body(0, 0, 0, SeekThumbSize.height());
    body.setColorAt(0, colours.top);
    body.setColorAt(0.5, colours.middle);
    body.setColorAt(1, colours.bottom);
    // A wide edge, so that the mask's stepped outline is all edge colour.
    fillWithEdge(painter, seekThumbShape(), body, colours.edge, 2.6);

    // A light line just inside the upper slope catches the light.
    painter.setPen(QPen(QColor(255, 255, 255, 140), 1));
    painter.drawLine(QPointF(2.6, 3.6), QPointF(12.5, 8.8));
    return canvas;
}

QImage paintSeekThumbMask()
{
    return shapeMask(SeekThumbSize, seekThumbShape());
}

QImage paintVolumeHandle()
{
    // Opaque, so it is drawn on the black of the clock strip it slides along.
    QImage canvas = newCanvas(VolumeHandleSize, Qt::black);
    QPainter painter;
    beginSmooth(painter, canvas);

    QPainterPath knob;
    knob.addRoundedRect(QRectF(0.5, 0.5, 13, 10), 2.5, 2.5);
    fillWithEdge(
        painter, knob,
        verticalGradient(knob.boundingRect(), QColor(250, 251, 250), QColor(140, 146, 143)),
        QColor(70, 74, 72), 1.0);

    // Three grooves, each a dark line with a light one beside it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int x : {4, 7, 10}) {
        painter.setPen(QColor(84, 88, 86));
        painter.drawLine(x - 1, 3, x - 1, 7);
        painter.setPen(Qt::white);
        painter.drawLine(x, 3, x, 7);
    }
    return canvas;
}
