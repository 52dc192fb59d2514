/*
 * Translates picture numbers into the names of the skin's bitmaps and masks through a constant
 * table. Both name functions look the family up first, so a number outside the families gives an
 * empty name. Bit depth is found by bitmap name instead, from a separate list.
 */
#include "resources/SkinCatalog.h"

#include <QStringList>
#include <array>

namespace {

constexpr QSize RoundButton(37, 39);
constexpr QSize DigitCell(14, 20);
constexpr QSize TitleButton(15, 15);
constexpr QSize Bracket(25, 54);

// The number ranges must not overlap, because the lookup returns the first family that matches.
const std::array<SkinFamily, 16> Families = {{
    {0, 1, "Forward", true, "CircleMask", RoundButton},
    {1, 1, "Rewind", true, "CircleMask", RoundButton},
    {2, 1, "Play", true, "CircleMask", RoundButton},
    {3, 1, "Stop", true, "CircleMask", RoundButton},
    {4, 1, "Pause", true, "CircleMask", RoundButton},
    {5, 1, "Open", true, "CircleMask", RoundButton},
    {6, 1, "TrackPos", true, "TrackPosMask", QSize(19, 20)},
    {7, 1, "StartLine", false, "StartLineMask", Bracket},
    {8, 1, "EndLine", false, "EndLineMask", Bracket},
    {9, 1, "CloseApp", true, "CloseMask", TitleButton},
    {10, 1, "Minimized", true, "MinimizedMask", TitleButton},
    {11, 10, "Num", false, "", DigitCell},
    {21, 1, "Colon", false, "", DigitCell},
    {22, 1, "VolumeHandle", false, "", QSize(14, 11)},
    {23, 1, "Negative", false, "", DigitCell},
    {24, 1, "BlankSpace", false, "", DigitCell},
}};

// The tab family is named but never carried by the skin.
constexpr SkinFamily Tab = {25, 1, "Tab", true, "TabMask", QSize()};

const QStringList PalettedBitmaps = {"OPENDOWN", "TRACKPOSDOWN"};

// "Up", "Over", "Down", or empty for any other look number.
QString skinLookName(int look)
{
    switch (look) {
    case LookUp:
        return "Up";
    case LookOver:
        return "Over";
    case LookDown:
        return "Down";
    default:
        return {};
    }
}

} // namespace

const SkinFamily* skinFamily(int pictureId)
{
    if (pictureId == Tab.firstId)
        return &Tab;
    for (const SkinFamily& family : Families) {
        // The upper bound is exclusive: the digits start at 11 and span ten, so 20 is still a
        // digit and 21 is the colon.
        if (pictureId >= family.firstId && pictureId < family.firstId + family.idCount)
            return &family;
    }
    return nullptr;
}

QString skinBitmapName(int pictureId, int look)
{
    const SkinFamily* family = skinFamily(pictureId);
    if (!family)
        return {};
    const QString name = QString::fromLatin1(family->name);
    // Picture 0 with look 2 gives "ForwardDown"; an unknown look adds nothing and leaves
    // "Forward".
    if (family->threeLooks)
        return name + skinLookName(look);
    // Picture 18 is 7 past the first digit, 11, which gives "Num7".
    if (family->idCount > 1)
        return name + QString::number(pictureId - family->firstId);
    return name;
}

QString skinMaskName(int pictureId)
{
    const SkinFamily* family = skinFamily(pictureId);
    return family ? QString::fromLatin1(family->mask) : QString();
}

int storedBitsPerPixel(const QString& name)
{
    // The comparison is case-sensitive, so entries in the list must be in upper case. Any name not
    // listed, even an unknown one, counts as 24 bits.
    return PalettedBitmaps.contains(name.toUpper()) ? 8 : 24;
}
