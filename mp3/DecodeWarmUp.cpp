#include "mp3/DecodeWarmUp.h"

#include "mp3/Mp3FrameIndex.h"

#include <algorithm>
#include <numeric>

namespace {

// A frame's bits may begin up to 511 bytes of main data before it (with the headers and side
// information between), and its sound overlaps that of the two frames before it.
constexpr qint64 reservoirReachBytes = 2048;
constexpr qsizetype overlappingFrames = 2;

// The decoder's synthesis filter steps through 16 positions, one for each 32 samples it makes,
// and its rounding depends on the position. A decode that starts at a frame where the filter of
// a decode from the start stood at the same position rounds as that one does, to the last bit.
qsizetype atFilterPositionOfStart(const Mp3FrameIndex& index, qsizetype frame)
{
    constexpr int filterPositions = 16;
    const int stepsPerFrame = index.samplesPerFrame() / 32;
    const int framesPerTurn = filterPositions / std::gcd(filterPositions, stepsPerFrame);
    return frame - frame % framesPerTurn;
}

} // namespace

qsizetype warmUpFrame(const Mp3FrameIndex& index, qsizetype first)
{
    if (first == 0)
        return 0;
    const std::vector<Mp3Frame>& frames = index.frames();
    qsizetype from = std::max<qsizetype>(0, first - overlappingFrames);
    while (from > 0 &&
           frames[size_t(first)].offset - frames[size_t(from)].offset < reservoirReachBytes)
        --from;
    return atFilterPositionOfStart(index, from);
}
