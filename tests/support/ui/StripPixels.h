#pragma once

#include "controls/Colors.h"

#include <QImage>

// How many pixels of the clock's green, the level strip's colour, column x of image holds.
inline int greenHeight(const QImage& image, int x)
{
    int height = 0;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == ClockGreen)
            ++height;
    return height;
}
