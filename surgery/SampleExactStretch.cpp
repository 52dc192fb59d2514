#include "surgery/SampleExactStretch.h"

#include "mp3/ByteWindow.h"
#include "mp3/Mp3SideInfo.h"
#include "mp3/Mp3StreamScan.h"
#include "surgery/Reservoir.h"

#include <algorithm>

namespace {

int primingFrames(const Mp3FrameHeader& header)
{
    return header.version() == MpegVersion::Mpeg1 ? 1 : 2;
}

// ffmpeg takes a file for MP3 without a warning only where it finds seven frames in a row at its
// start, the header frame and the carrier among them.
constexpr qint64 framesFfmpegTrusts = 7;
// The most samples the header's delay and padding fields (12 bits each) can drop.
constexpr qint64 mostTrimmedSamples = 4095;

} // namespace

bool trimsToTheSample(const AudioTimes& source)
{
    return source.isMp3() && source.index().frames().front().header().layer() == 3;
}

SampleExactStretch sampleExactStretch(const AudioTimes& source, qint64 start, qint64 end,
                                      bool withTrailingTags, ChunkBeat beat)
{
    const Mp3FrameIndex& index = source.index();
    const std::vector<Mp3Frame>& frames = index.frames();
    const qint64 perFrame = index.samplesPerFrame();
    const qint64 lastFrame = qint64(frames.size()) - 1;
    // Samples as the decoder puts them out from the first frame, before any trimming.
    const qint64 rawStart = start + index.skippedSamples();
    const qint64 rawLast = end - 1 + index.skippedSamples();
    const Mp3FrameHeader format = frames.front().header();

    const qint64 heard = std::min(rawStart / perFrame, lastFrame);
    qint64 firstKept = std::max<qint64>(0, heard - primingFrames(format));
    qint64 lastKept = std::clamp(rawLast / perFrame, firstKept, lastFrame);

    ByteWindow file(source.file());
    // The bytes a frame borrows from the frames before it, when it is the first one kept.
    const auto borrowedBy = [&](qint64 frame) {
        const Mp3Frame& first = frames[size_t(frame)];
        const std::optional<Mp3SideInfo> side = readSideInfo(file.copy(first.offset, first.size));
        return side ? side->mainDataBegin : 0;
    };
    // Samples the output decodes before its first heard one: the decoder's own delay must fit in
    // them, or a silent frame goes in front to make room.
    const auto leadOf = [&](qint64 firstFrame) { return rawStart - firstFrame * perFrame; };
    const auto carriersOf = [&](qint64 firstFrame, int borrowed) {
        return borrowed > 0 || leadOf(firstFrame) < decoderDelaySamples ? 1 : 0;
    };
    // Both gapless decoders drop their own delay besides the header's.
    const auto delayOf = [&](qint64 firstFrame, int borrowed) {
        return leadOf(firstFrame) + carriersOf(firstFrame, borrowed) * perFrame -
               decoderDelaySamples;
    };
    const auto paddingOf = [&](qint64 lastFrameKept) {
        return std::max<qint64>(0,
                                (lastFrameKept + 1) * perFrame - 1 - rawLast + decoderDelaySamples);
    };
    int borrowed = borrowedBy(firstKept);
    // A short output keeps frames after its last heard one, else before its first, until ffmpeg
    // trusts it, as far as the header can drop what they play.
    while (1 + carriersOf(firstKept, borrowed) + lastKept - firstKept + 1 < framesFfmpegTrusts) {
        if (lastKept < lastFrame && paddingOf(lastKept + 1) <= mostTrimmedSamples) {
            ++lastKept;
            continue;
        }
        if (firstKept == 0)
            break;
        const int borrowedBefore = borrowedBy(firstKept - 1);
        if (delayOf(firstKept - 1, borrowedBefore) > mostTrimmedSamples)
            break;
        --firstKept;
        borrowed = borrowedBefore;
    }

    const Mp3Frame& first = frames[size_t(firstKept)];
    SampleExactStretch exact;
    if (carriersOf(firstKept, borrowed) > 0)
        exact.edges.carrier =
            carrierFrame(first.header(), reservoirBefore(file, frames, firstKept, borrowed));
    exact.edges.delay = int(delayOf(firstKept, borrowed));
    exact.edges.padding = int(paddingOf(lastKept));
    exact.edges.lengthSamples = end - start;
    const bool toTheEnd = withTrailingTags && lastKept == lastFrame;
    exact.stretch = {&source, first.offset,
                     toTheEnd ? index.fileSize() : frames[size_t(lastKept)].end(), beat};
    return exact;
}
