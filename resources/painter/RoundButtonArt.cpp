/*
 * Paints a round button as layers, from the widest disc to the glyph on top, each covering the
 * middle of the one below. coloursOf supplies the palette for a look and glyphShape the outline of
 * the symbol. Discs, gradients and glyphs are all placed from Centre, and so is the mask, so
 * picture and mask stay aligned when Centre changes.
 */
#include "resources/painter/RoundButtonArt.h"

#include "resources/SkinCatalog.h"
#include "resources/painter/ArtKit.h"

namespace {

constexpr QSize Size(37, 39);
// Half of 37 by 39. With a radius of 17.5 the masked disc leaves one pixel free at the left and
// right and two above and below.
constexpr QPointF Centre(18.5, 19.5);
constexpr qreal DiscRadius = 17.5;

QPainterPath disc(qreal radius)
{
    QPainterPath path;
    path.addEllipse(Centre, radius, radius);
    return path;
}

QPainterPath glyphShape(ButtonGlyph glyph)
{
    const qreal x = Centre.x();
    const qreal y = Centre.y();
    QPainterPath path;
    switch (glyph) {
    case ButtonGlyph::Play:
        // Spans x from 14 to 25 around the centre at 18.5: it reaches further right than left,
        // because the bulk of a triangle lies towards its flat side.
        return polygonPath({{x - 4.5, y - 6.5}, {x + 6.5, y}, {x - 4.5, y + 6.5}});
    case ButtonGlyph::Forward:
        // The tip of the first triangle touches the flat side of the second at the centre; Rewind
        // mirrors both about x.
        path.addPath(polygonPath({{x - 7.5, y - 5.5}, {x, y}, {x - 7.5, y + 5.5}}));
        path.addPath(polygonPath({{x, y - 5.5}, {x + 7.5, y}, {x, y + 5.5}}));
        return path;
    case ButtonGlyph::Rewind:
        path.addPath(polygonPath({{x + 7.5, y - 5.5}, {x, y}, {x + 7.5, y + 5.5}}));
        path.addPath(polygonPath({{x, y - 5.5}, {x - 7.5, y}, {x, y + 5.5}}));
        return path;
    case ButtonGlyph::Stop:
        path.addRoundedRect(QRectF(x - 5, y - 5, 10, 10), 1.2, 1.2);
        return path;
    case ButtonGlyph::Pause:
        path.addRoundedRect(QRectF(x - 5.5, y - 6, 4, 12), 0.8, 0.8);
        path.addRoundedRect(QRectF(x + 1.5, y - 6, 4, 12), 0.8, 0.8);
        return path;
    case ButtonGlyph::Open:
        path.addPath(polygonPath({{x - 6.5, y + 1}, {x, y - 6.5}, {x + 6.5, y + 1}}));
        path.addRoundedRect(QRectF(x - 6.5, y + 3, 13, 3), 0.6, 0.6);
        return path;
    }
    // Reached only for a value outside the enumerators; the empty path then leaves the face
    // without a glyph.
    return path;
}

// Colours of one look: rim, raised bevel, face and glyph.
struct ButtonColours
{
    QColor rim;
    QColor bevelTop, bevelBottom;
    QColor faceTop, faceBottom;
    QColor glyph;
    // Pixels to the right and down by which the glyph moves; zero except in the pushed look.
    QPointF glyphShift;
};

ButtonColours coloursOf(int look)
{
    // The braces fill the fields in their declared order. A look other than the two named gets the
    // resting colours.
    switch (look) {
    case LookOver: // lit: a green rim and glyph on a brighter face
        return {QColor(28, 128, 46),
                QColor(255, 255, 255),
                QColor(140, 150, 144),
                QColor(246, 248, 246),
                QColor(196, 204, 198),
                QColor(10, 150, 50),
                {0, 0}};
    case LookDown: // pushed in: the bevel turns over and the glyph sinks
        return {QColor(40, 44, 42),
                QColor(112, 116, 114),
                QColor(236, 238, 236),
                QColor(168, 172, 170),
                QColor(212, 216, 214),
                QColor(6, 96, 34),
                {0.6, 0.8}};
    default:
        return {QColor(78, 82, 80),
                QColor(252, 252, 252),
                QColor(120, 124, 122),
                QColor(232, 234, 233),
                QColor(178, 182, 180),
                QColor(58, 62, 60),
                {0, 0}};
    }
}

} // namespace

QImage paintRoundButton(ButtonGlyph glyph, int look)
{
    const ButtonColours colours = coloursOf(look);
    QImage canvas = newCanvas(Size, Qt::white);
    QPainter painter;
    beginSmooth(painter, canvas);

    // The rim reaches past the mask's edge so the mask cuts through solid rim colour.
    painter.fillPath(disc(DiscRadius + 0.8), colours.rim);
    // The half side of 16 equals the radius of the disc below, so the gradient runs exactly from
    // its top to its bottom; change both together. The same goes for 14 and the face, which leaves
    // a bevel ring two pixels wide.
    const QRectF bevelArea(Centre.x() - 16, Centre.y() - 16, 32, 32);
    painter.fillPath(disc(16), verticalGradient(bevelArea, colours.bevelTop, colours.bevelBottom));
    const QRectF faceArea(Centre.x() - 14, Centre.y() - 14, 28, 28);
    painter.fillPath(disc(14), verticalGradient(faceArea, colours.faceTop, colours.faceBottom));

    // The shift comes first, so that the highlight, one pixel lower, moves with the glyph. The
    // glyph is painted last and leaves only the highlight's lower rim in view.
    const QPainterPath shape = glyphShape(glyph).translated(colours.glyphShift);
    painter.fillPath(shape.translated(0, 1), QColor(255, 255, 255, 170)); // engraved highlight
    painter.fillPath(shape, colours.glyph);
    return canvas;
}

QImage paintCircleMask()
{
    return shapeMask(Size, disc(DiscRadius));
}
