/*
 * Produces the skin's files by walking the picture numbers from 0 upwards. For each number the
 * catalogue gives the names and the count of looks, paintLook and paintMask choose the drawing,
 * and add encodes the result. The numbers in the two switches have to agree with the catalogue's,
 * because a name and its drawing are tied together by the number alone.
 */
#include "resources/painter/SkinPainter.h"

#include "resources/SkinCatalog.h"
#include "resources/painter/BmpEncoder.h"
#include "resources/painter/BracketArt.h"
#include "resources/painter/RoundButtonArt.h"
#include "resources/painter/SegmentArt.h"
#include "resources/painter/ThumbArt.h"
#include "resources/painter/TitleButtonArt.h"

namespace {

// Numbers 11 to 20 are the digits 0 to 9, so picture 15 shows a 4.
constexpr int FirstDigitId = 11;

QImage paintLook(int pictureId, int look)
{
    // The brackets, colon, volume handle, minus sign, blank cell and digits ignore look. A new
    // number needs a case of its own: left to the default, 25 would ask for digit 14, which
    // throws.
    switch (pictureId) {
    case 0:
        return paintRoundButton(ButtonGlyph::Forward, look);
    case 1:
        return paintRoundButton(ButtonGlyph::Rewind, look);
    case 2:
        return paintRoundButton(ButtonGlyph::Play, look);
    case 3:
        return paintRoundButton(ButtonGlyph::Stop, look);
    case 4:
        return paintRoundButton(ButtonGlyph::Pause, look);
    case 5:
        return paintRoundButton(ButtonGlyph::Open, look);
    case 6:
        return paintSeekThumb(look);
    case 7:
        return paintBracket(BracketSide::Start);
    case 8:
        return paintBracket(BracketSide::End);
    case 9:
        return paintTitleButton(TitleButton::Close, look);
    case 10:
        return paintTitleButton(TitleButton::Minimize, look);
    case 21:
        return paintColon();
    case 22:
        return paintVolumeHandle();
    case 23:
        return paintMinusSign();
    case 24:
        return paintBlankCell();
    default:
        return paintDigit(pictureId - FirstDigitId);
    }
}

// The mask of the family a picture number belongs to.
QImage paintMask(int pictureId)
{
    switch (pictureId) {
    case 6:
        return paintSeekThumbMask();
    case 7:
        return paintBracketMask(BracketSide::Start);
    case 8:
        return paintBracketMask(BracketSide::End);
    case 9:
        return paintTitleButtonMask(TitleButton::Close);
    case 10:
        return paintTitleButtonMask(TitleButton::Minimize);
    // Serves the round buttons 0 to 5, which share one disc, and any other number without a case
    // here.
    default:
        return paintCircleMask();
    }
}

void add(QList<SkinFile>& files, const QString& name, const QImage& image)
{
    // The same upper-case name is stored and used to look up the depth, so the two cannot
    // disagree.
    const QString stored = name.toUpper();
    files.append({stored, encodeBmp(image, storedBitsPerPixel(stored))});
}

} // namespace

QList<SkinFile> paintSkin()
{
    // Every family but the last, the tab, which the skin does not carry.
    constexpr int LastCarriedId = 24;
    QList<SkinFile> files;
    QStringList masksDone;
    for (int id = 0; id <= LastCarriedId; ++id) {
        // The result is used at once, so the catalogue must know every number up to LastCarriedId.
        // looks is an exclusive bound: 3 ends after look 2, 1 after look 0.
        const int looks = skinFamily(id)->threeLooks ? 3 : 1;
        for (int look = LookUp; look < looks; ++look)
            add(files, skinBitmapName(id, look), paintLook(id, look));
        const QString mask = skinMaskName(id);
        // Pictures may share a mask name; the first one draws it and the later ones skip it, so no
        // mask is listed twice.
        if (!mask.isEmpty() && !masksDone.contains(mask)) {
            add(files, mask, paintMask(id));
            masksDone << mask;
        }
    }
    return files;
}
