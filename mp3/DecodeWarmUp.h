#pragma once

#include <QtGlobal>

class Mp3FrameIndex;

// The frame a decode must start at for frame `first` to decode exactly as in a decode of the whole
// file: a few frames earlier, where its bits and the start of its sound lie.
qsizetype warmUpFrame(const Mp3FrameIndex& index, qsizetype first);
