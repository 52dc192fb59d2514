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
    const qint64 firstKept = std::max<qint64>(0, heard - primingFrames(format));
    // ffmpeg trims the start and the end in different frames only: an output heard within one
    // frame keeps the next one too, where there is one.
    const qint64 lastKept =
        std::clamp(std::max(rawLast / perFrame, heard + 1), firstKept, lastFrame);

    ByteWindow file(source.file());
    const Mp3Frame& first = frames[size_t(firstKept)];
    const std::optional<Mp3SideInfo> side = readSideInfo(file.copy(first.offset, first.size));
    const int borrowed = side ? side->mainDataBegin : 0;
    // Samples the output decodes before its first heard one: the decoder's own delay must fit in
    // them, or a silent frame goes in front to make room.
    const qint64 lead = rawStart - firstKept * perFrame;

    SampleExactStretch exact;
    if (borrowed > 0 || lead < decoderDelaySamples)
        exact.edges.carrier =
            carrierFrame(first.header(), reservoirBefore(file, frames, firstKept, borrowed));
    const qint64 carriers = exact.edges.carrier.isEmpty() ? 0 : 1;
    // Both gapless decoders drop their own delay besides the header's.
    exact.edges.delay = int(lead + carriers * perFrame - decoderDelaySamples);
    exact.edges.padding =
        int(std::max<qint64>(0, (lastKept + 1) * perFrame - 1 - rawLast + decoderDelaySamples));
    exact.edges.lengthSamples = end - start;
    const bool toTheEnd = withTrailingTags && lastKept == lastFrame;
    exact.stretch = {&source, first.offset,
                     toTheEnd ? index.fileSize() : frames[size_t(lastKept)].end(), beat};
    return exact;
}
