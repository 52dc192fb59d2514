#pragma once

// Where the outputs of an MP3 file of Layer III start and end: at the samples of their marks, for
// gapless decoders (see SampleExactStretch), or at the frames that hold them, so that parts side
// by side hold every byte of the source. Other files keep to frames, data to bytes.
enum class Edges
{
    Samples,
    Frames,
};
