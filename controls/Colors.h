#pragma once

#include <QColor>
#include <QPalette>
#include <QVariant>

// Colours travel as 32-bit numbers 0x00BBGGRR; a number with the high bit set names a system
// colour by the index in its low byte, which the desktop palette supplies.
namespace SystemColor {
inline constexpr quint32 Flag = 0x80000000u;
inline constexpr quint32 Window = Flag | 5;
inline constexpr quint32 WindowFrame = Flag | 6;
inline constexpr quint32 WindowText = Flag | 8;
inline constexpr quint32 ButtonFace = Flag | 15;
} // namespace SystemColor

// The blue of the cut mark, on the seek bar and on the level strip under it.
inline const QColor ClipMarkBlue(0, 0, 255);
// The green of the clock's lit digits, which the level strip shares.
inline const QColor ClockGreen(96, 255, 120);
// The level strip's darker green, for the loudest frames above a column's mean level.
inline const QColor LevelPeakGreen(40, 140, 60);

// The colour a number stands for; system colours come from the given palette (by default
// the application's).
QColor colorFromNumber(quint32 number, const QPalette& palette = QPalette());

// The 0x00BBGGRR number of a colour.
quint32 numberFromColor(const QColor& color);

// The 0x00BBGGRR number of red, green and blue components.
constexpr quint32 rgbNumber(int red, int green, int blue)
{
    return quint32(red & 0xff) | quint32(green & 0xff) << 8 | quint32(blue & 0xff) << 16;
}

// A stored colour number, whether it was kept signed or unsigned.
quint32 colorNumberFromVariant(const QVariant& stored);
