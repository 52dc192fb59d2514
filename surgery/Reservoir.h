#pragma once

#include "mp3/ByteWindow.h"
#include "mp3/Mp3FrameHeader.h"

#include <vector>

// The last wanted bytes of the payloads of the frames before frame first, as the decoder's bit
// reservoir holds them when it reaches first; zeros for what no frame before it holds.
QByteArray reservoirBefore(ByteWindow& file, const std::vector<Mp3Frame>& frames, qint64 first,
                           int wanted);
