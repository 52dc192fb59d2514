#pragma once

#include <QtGlobal>
#include <functional>

class ByteWindow;
class FrameLevels;
class Mp3FrameIndex;

enum class StretchEnd
{
    Levelled,   // every frame of the stretch has its level
    Stopped,    // keepOn said so
    Undecodable // the decoder finds no audio it can decode where the stretch starts
};

// Decodes the frames [first, end) of the file that window reads, as index lists them, into their
// levels. A stretch that starts after the first frame is decoded from a few frames earlier, where
// its first frame's bits and the start of its sound lie, so that its levels are those of a decode
// from the start. Between frames keepOn(levelled) is asked, levelled the end of the frames levelled
// so far. Throws SurgeryError when the file cannot be read.
StretchEnd decodeLevelStretch(ByteWindow& window, const Mp3FrameIndex& index, qsizetype first,
                              qsizetype end, FrameLevels& levels,
                              const std::function<bool(qsizetype levelled)>& keepOn);
