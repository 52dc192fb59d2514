#pragma once

#include "surgery/TrueHeaderOutput.h"

// Outputs that start and end at their marks' samples for gapless decoders. The first frame heard
// needs the frames before it: the one whose overlap its first granule adds (two in MPEG-2 and
// 2.5, whose frames hold one granule each), and the bytes of the bit reservoir that the first
// frame kept borrows from the frames before it, which a carrier frame in front holds. The header
// frame's delay makes the decoder drop what these play before the mark, its padding what the last
// frame plays after it.

// Whether outputs of source are trimmed to the sample: an MP3 file of Layer III. Layer I and II,
// and data, keep to frame edges.
bool trimsToTheSample(const AudioTimes& source);

struct SampleExactStretch
{
    Stretch stretch;
    SampleEdges edges;
};

// The source frames that play samples start to end - 1 on the player's clock, with the frames
// they need before them, and what goes in front of them. An output that reaches the source's
// last frame takes the bytes after it too (its trailing tags) when withTrailingTags. For a source
// that trimsToTheSample, with 0 <= start < end <= its length.
SampleExactStretch sampleExactStretch(const AudioTimes& source, qint64 start, qint64 end,
                                      bool withTrailingTags, ChunkBeat beat);
