#pragma once

#include "controls/Colors.h"
#include "controls/LevelStrip.h"

#include <QImage>

// How many pixels of column x of the level strip's image show a level: the darker green of the
// loudest frames or the clock's brighter green of the mean level. The ruler below is not counted.
inline int levelHeight(const QImage& image, int x)
{
    int height = 0;
    for (int y = 0; y < LevelStrip::StripHeight; ++y)
        height += image.pixelColor(x, y) == ClockGreen || image.pixelColor(x, y) == LevelPeakGreen;
    return height;
}

// Of those, the pixels of the brighter green alone.
inline int brightHeight(const QImage& image, int x)
{
    int height = 0;
    for (int y = 0; y < LevelStrip::StripHeight; ++y)
        height += image.pixelColor(x, y) == ClockGreen;
    return height;
}
