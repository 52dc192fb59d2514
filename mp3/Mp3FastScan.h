#pragma once

#include "mp3/Mp3FrameHeader.h"
#include "mp3/Mp3Tags.h"

#include <optional>
#include <vector>

class ByteWindow;

// What our own scan finds, hopping from frame header to frame header: the frames the player plays
// and the clock it plays them on, counted as the decoder library counts them (a Xing or Info frame
// is not a frame, a VBRI frame is; the LAME extension's delay and padding trimmed as the library
// trims them).
struct Mp3FastScan
{
    std::vector<Mp3Frame> frames;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    // What the player plays; for a scan that stopped early, what it plays up to the end of the
    // last frame read.
    qint64 lengthSamples = 0;
    qint64 skippedSamples = 0; // decoded samples the player skips before its clock starts
    bool reachedEnd = true;
};

// The scan of the audio between the tags, or nothing wherever its count could differ from the
// library's: anything but one unbroken chain of whole Layer III frames of one format from the
// first byte after the leading ID3v2 tags to the trailing ID3v1 tag (free format, Layer I and II,
// junk, a change of format, a last frame cut short, a header frame it cannot read as the library
// does, a Xing count above the frames there are, very short streams). Those go to the library.
//
// With stopAfterMs, the scan may stop once it has read the frame after the one that holds that
// time on the player's clock, when the clock up to there does not depend on the frames after it.
// Throws SurgeryError when the file cannot be read.
std::optional<Mp3FastScan> fastScanMp3Stream(ByteWindow& file, const Mp3TagLayout& tags,
                                             std::optional<qint64> stopAfterMs = std::nullopt);
