/*
 * Draws clock cells of one size from seven six-sided bars. A digit is looked up as a set of
 * segment bits and handed to paintSegments, which paints the dark bars and then the lit ones. The
 * minus sign and the blank cell are just other sets, G alone and none. The colon has its own dots
 * but shares the slant and the glow, so it matches the digits beside it.
 */
#include "resources/painter/SegmentArt.h"

#include "resources/painter/ArtKit.h"

#include <QTransform>
#include <array>

namespace {

constexpr QSize CellSize(14, 20);
const QColor Lit(96, 255, 120);
const QColor Glow(40, 200, 70, 70);
const QColor Unlit(18, 46, 24);

// Segment bits, a to g: top, upper right, lower right, bottom, lower left, upper left, middle.
enum Segment
{
    A = 1 << 0,
    B = 1 << 1,
    C = 1 << 2,
    D = 1 << 3,
    E = 1 << 4,
    F = 1 << 5,
    G = 1 << 6,
};

// Indexed by the digit itself. Entry 4 is F | G | B | C, or 32 + 64 + 2 + 4 = 102.
constexpr std::array<int, 10> DigitSegments = {
    A | B | C | D | E | F, B | C,         A | B | G | E | D,
    A | B | G | C | D,     F | G | B | C, A | F | G | C | D,
    A | F | G | E | D | C, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G,
};

// The cell leans a little forward, as segment displays do.
QTransform slant()
{
    // Gives x - 0.09y + 0.9: the top of the cell moves 0.9 right, the bottom at y = 20 moves 0.9
    // left, and the middle row stays in place.
    return QTransform(1, 0, -0.09, 1, 0.9, 0);
}

// Centre lines of the bars, not their edges. Middle lies 7.5 from both Top and Bottom, so upper
// and lower bars are equally long.
constexpr qreal Left = 3.0, Right = 11.0, Top = 2.5, Middle = 10.0, Bottom = 17.5;
constexpr qreal HalfThickness = 1.05, Gap = 0.55;

QPainterPath horizontal(qreal y)
{
    // The tips lie at 3.55 and 10.45, short of the corners by Gap, and the ends taper at 45
    // degrees, so neighbouring bars face each other across a thin slit.
    const qreal a = Left + Gap, b = Right - Gap, h = HalfThickness;
    return polygonPath(
        {{a, y}, {a + h, y - h}, {b - h, y - h}, {b, y}, {b - h, y + h}, {a + h, y + h}});
}

QPainterPath vertical(qreal x, qreal top, qreal bottom)
{
    const qreal a = top + Gap, b = bottom - Gap, h = HalfThickness;
    return polygonPath(
        {{x, a}, {x + h, a + h}, {x + h, b - h}, {x, b}, {x - h, b - h}, {x - h, a + h}});
}

QPainterPath segmentShape(Segment segment)
{
    switch (segment) {
    case A:
        return horizontal(Top);
    case B:
        return vertical(Right, Top, Middle);
    case C:
        return vertical(Right, Middle, Bottom);
    case D:
        return horizontal(Bottom);
    case E:
        return vertical(Left, Middle, Bottom);
    case F:
        return vertical(Left, Top, Middle);
    case G:
        return horizontal(Middle);
    }
    // Reached for a value that is not exactly one segment bit.
    return {};
}

// Draws lit shapes with a soft halo around them.
void drawLit(QPainter& painter, const QPainterPath& shape)
{
    // The stroke reaches one pixel to either side of the outline; the fill that follows covers the
    // inner half and leaves the outer half as the halo.
    painter.strokePath(shape, QPen(Glow, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, Lit);
}

QImage paintSegments(int litSegments)
{
    QImage canvas = newCanvas(CellSize, Qt::black);
    QPainter painter;
    beginSmooth(painter, canvas);
    painter.setTransform(slant());
    // Unlit bars go first, since one painted later would cover the halo of a lit neighbour.
    for (Segment segment : {A, B, C, D, E, F, G}) {
        if (!(litSegments & segment))
            painter.fillPath(segmentShape(segment), Unlit);
    }
    for (Segment segment : {A, B, C, D, E, F, G}) {
        if (litSegments & segment)
            drawLit(painter, segmentShape(segment));
    }
    return canvas;
}

} // namespace

QImage paintDigit(int digit)
{
    // The checked access throws std::out_of_range for a digit outside 0 to 9.
    return paintSegments(DigitSegments.at(digit));
}

QImage paintMinusSign()
{
    return paintSegments(G);
}

QImage paintBlankCell()
{
    return paintSegments(0);
}

QImage paintColon()
{
    QImage canvas = newCanvas(CellSize, Qt::black);
    QPainter painter;
    beginSmooth(painter, canvas);
    painter.setTransform(slant());
    const qreal x = (Left + Right) / 2;
    // The dots' centres come to 6.75 and 13.25, both 3.25 from Middle.
    for (qreal y : {(Top + Middle) / 2 + 0.5, (Middle + Bottom) / 2 - 0.5}) {
        QPainterPath dot;
        dot.addRoundedRect(QRectF(x - 1.3, y - 1.3, 2.6, 2.6), 0.6, 0.6);
        drawLit(painter, dot);
    }
    return canvas;
}
