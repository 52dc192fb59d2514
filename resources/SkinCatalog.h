#pragma once

#include <QSize>
#include <QString>

// The skin's families of bitmaps, selected by a picture number. A family has either three
// looks (normal, hover, pressed) or a single one, and may share a mask that makes parts of
// a control see-through.
struct SkinFamily
{
    int firstId; // the picture number; the digit family spans ten of them
    int idCount;
    const char* name; // "Forward", "Num", ...
    bool threeLooks;
    const char* mask; // empty: no mask
    QSize size;       // empty: the skin carries no bitmaps for the family
};

enum SkinLook
{
    LookUp = 0,   // normal
    LookOver = 1, // pointer hovering
    LookDown = 2, // pressed
};

// The family of a picture number, or nullptr outside 0 to 25.
const SkinFamily* skinFamily(int pictureId);

// The bitmap shown for a picture number in a look ("ForwardOver", "Num7", "Colon"); empty
// outside 0 to 25. Single-look families ignore the look.
QString skinBitmapName(int pictureId, int look);

// The mask of a picture number's family; empty for families without one.
QString skinMaskName(int pictureId);

// How many bits per pixel a stored bitmap has: 8 (with a palette) or 24.
int storedBitsPerPixel(const QString& name);
