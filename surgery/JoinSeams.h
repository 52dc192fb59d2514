#pragma once

#include "surgery/TrueHeaderOutput.h"

// Where a join puts one file's frames after another's, the frames after the seam read their bit
// reservoir from the frames that now stand before it, which are not the ones they were encoded
// after: the decoder's error, then garbage, is heard as a click. A seam is repaired by repacking
// one frame at a larger bitrate, its audio data unchanged: the first frame after the seam, so
// that it holds the bytes it borrows; or the last frame before it, so that its payload ends in
// them. Of the two that fit, the smaller frame is taken.

struct SeamRepair
{
    ReplacedFrame repack; // no source: nothing to repack
    bool clicks = false;  // the frames after it borrow bytes that no repack could carry
};

// The seam between frame beforeFrame of before (none when before is null or beforeFrame is -1)
// and frame afterFrame of after, both MP3 of Layer III.
SeamRepair repairSeam(const AudioTimes* before, qint64 beforeFrame, const AudioTimes& after,
                      qint64 afterFrame);
