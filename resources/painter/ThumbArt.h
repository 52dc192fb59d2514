#pragma once

#include <QImage>

// The two thumbs of the sliders: the right-pointing seek thumb in three looks with its
// mask, and the volume knob with its grip.
QImage paintSeekThumb(int look);
QImage paintSeekThumbMask();
QImage paintVolumeHandle();
