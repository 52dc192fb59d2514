#include "surgery/JoinSeams.h"

#include "mp3/ByteWindow.h"
#include "mp3/Mp3SideInfo.h"
#include "surgery/Reservoir.h"

#include <algorithm>
#include <limits>

namespace {

// The most bytes main_data_begin can borrow (9 bits in MPEG-1, 8 in MPEG-2 and 2.5).
constexpr int mostBorrowed = 511;

// How the frames from first on read the bytes before first's payload. Places are counted from
// the start of first's payload.
struct Reach
{
    int borrowed = 0;  // first's main_data_begin
    int dataBytes = 0; // first's audio data, with what it borrows
    // The earliest place that a frame after first starts its audio data at.
    qint64 laterStart = std::numeric_limits<qint64>::max();
    int bytes = 0; // how far before first's payload any of them reads
};

Reach reachOf(ByteWindow& file, const std::vector<Mp3Frame>& frames, qint64 first)
{
    Reach reach;
    qint64 payloads = 0;
    for (qint64 k = first; k < qint64(frames.size()) && payloads <= mostBorrowed; ++k) {
        const Mp3Frame& frame = frames[size_t(k)];
        const std::optional<Mp3SideInfo> side = readSideInfo(file.copy(frame.offset, frame.size));
        if (!side)
            break;
        const qint64 start = payloads - side->mainDataBegin;
        if (k == first) {
            reach.borrowed = side->mainDataBegin;
            reach.dataBytes = (side->mainDataBits + 7) / 8;
        } else {
            reach.laterStart = std::min(reach.laterStart, start);
        }
        reach.bytes = int(std::max<qint64>(reach.bytes, -start));
        payloads += frame.size - payloadOffset(frame.header());
    }
    return reach;
}

// A frame repacked, and how many bytes it grew by; none when no bitrate held it.
struct Candidate
{
    ReplacedFrame frame;
    qint64 growth = 0;
};

Candidate repacked(const AudioTimes& source, const Mp3Frame& frame, QByteArray bytes)
{
    if (bytes.isEmpty())
        return {};
    const qint64 growth = bytes.size() - qint64(frame.size);
    return {{&source, frame.offset, std::move(bytes)}, growth};
}

} // namespace

SeamRepair repairSeam(const AudioTimes* before, qint64 beforeFrame, const AudioTimes& after,
                      qint64 afterFrame)
{
    const std::vector<Mp3Frame>& frames = after.index().frames();
    ByteWindow file(after.file());
    const Reach reach = reachOf(file, frames, afterFrame);
    if (reach.bytes <= 0)
        return {};
    const QByteArray reservoir = reservoirBefore(file, frames, afterFrame, reach.bytes);

    // The first frame after the seam holds what it borrows only when the frames after it read
    // nothing of its borrowed bytes that its own audio data takes the place of.
    Candidate afterRepack;
    const Mp3Frame& first = frames[size_t(afterFrame)];
    const qint64 dataEnd = std::min<qint64>(reach.dataBytes, reach.borrowed + first.size -
                                                                 payloadOffset(first.header())) -
                           reach.borrowed;
    if (reach.laterStart >= dataEnd)
        afterRepack = repacked(
            after, first, repackedWithReservoir(file.copy(first.offset, first.size), reservoir));

    Candidate beforeRepack;
    if (before && beforeFrame >= 0) {
        const Mp3Frame& last = before->index().frames()[size_t(beforeFrame)];
        beforeRepack = repacked(
            *before, last,
            repackedEndingIn(ByteWindow(before->file()).copy(last.offset, last.size), reservoir));
    }

    if (afterRepack.frame.source &&
        (!beforeRepack.frame.source || afterRepack.growth <= beforeRepack.growth))
        return {afterRepack.frame, false};
    if (beforeRepack.frame.source)
        return {beforeRepack.frame, false};
    return {{}, true};
}
