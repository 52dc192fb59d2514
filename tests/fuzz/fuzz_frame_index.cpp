#include "FuzzTargets.h"
#include "UntrueFrameCount.h"
#include "mp3/ByteWindow.h"
#include "surgery/PartBoundaries.h"

#include <algorithm>

namespace {

QString checkTags(const Mp3TagLayout& tags, qint64 size)
{
    qint64 at = 0;
    for (const Mp3Tag& tag : tags.leading) {
        if (tag.offset != at || tag.size <= 0)
            return QStringLiteral("a leading tag at %1 does not follow the one before")
                .arg(tag.offset);
        at = tag.end();
    }
    if (tags.audioStart != at || tags.audioEnd < tags.audioStart)
        return QStringLiteral("the audio runs from %1 to %2")
            .arg(tags.audioStart)
            .arg(tags.audioEnd);
    at = tags.audioEnd;
    for (const Mp3Tag& tag : tags.trailing) {
        if (tag.offset != at || tag.size <= 0)
            return QStringLiteral("a trailing tag at %1 does not follow the one before")
                .arg(tag.offset);
        at = tag.end();
    }
    return at == size ? QString()
                      : QStringLiteral("the tags end at %1, the file at %2").arg(at).arg(size);
}

// Whether the frames, and the header frame before them, follow one another with nothing between
// them up to the end of the audio, give or take a last frame cut short.
bool chainsToTheEnd(const Mp3FrameIndex& index, QByteArrayView file)
{
    const std::vector<Mp3Frame>& frames = index.frames();
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    qint64 at = header && !header->playsAsAudio ? header->end() : frames.front().offset;
    for (const Mp3Frame& frame : frames) {
        if (frame.offset != at || frame.header().format() != frames.front().header().format())
            return false;
        at = frame.end();
    }
    const qint64 rest = index.tags().audioEnd - at;
    const std::optional<Mp3FrameHeader> cutShort =
        Mp3FrameHeader::at(file.sliced(at).first(std::min<qint64>(4, rest)));
    return rest == 0 || (cutShort && cutShort->frameBytes() > rest &&
                         cutShort->format() == frames.front().header().format());
}

// The frames lie in the audio in order, each as long as its header says, and they make a stream:
// a run of frames and nearly all the audio bytes, or an unbroken chain to the end of the audio.
QString checkFrames(const Mp3FrameIndex& index, QByteArrayView file)
{
    const Mp3TagLayout& tags = index.tags();
    const std::vector<Mp3Frame>& frames = index.frames();
    qint64 at = tags.audioStart;
    qint64 frameBytes = 0;
    int run = 0;
    int longestRun = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const Mp3Frame& frame = frames[k];
        const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::parse(frame.headerWord);
        if (!header || qint64(frame.size) != header->frameBytes())
            return QStringLiteral("frame %1 is not as long as its header says").arg(k);
        if (frame.offset < at || frame.end() > tags.audioEnd)
            return QStringLiteral("frame %1 at %2 overlaps the one before or the tags")
                .arg(k)
                .arg(frame.offset);
        run = k > 0 && frame.offset == at && header->format() == frames[k - 1].header().format()
                  ? run + 1
                  : 1;
        longestRun = std::max(longestRun, run);
        frameBytes += frame.size;
        at = frame.end();
    }
    if (const std::optional<Mp3HeaderFrame>& header = index.headerFrame()) {
        if (header->offset < tags.audioStart || header->end() > frames.front().end() ||
            (header->playsAsAudio && header->offset != frames.front().offset) ||
            (!header->playsAsAudio && header->end() != frames.front().offset))
            return QStringLiteral("the header frame at %1 is out of place").arg(header->offset);
        if (!header->playsAsAudio)
            frameBytes += header->info.bytes.size();
    }
    const bool runCovers =
        longestRun >= Mp3FrameIndex::minimumRun && frameBytes * 10 >= tags.audioBytes() * 9;
    if (!runCovers && !chainsToTheEnd(index, file))
        return QStringLiteral("%1 frames in a run, covering %2 of %3 bytes, count as MP3")
            .arg(longestRun)
            .arg(frameBytes)
            .arg(tags.audioBytes());
    return {};
}

// Later times never map to earlier bytes; a frame's own start maps back to it.
QString checkClock(const Mp3FrameIndex& index)
{
    if (index.sampleRate() <= 0 || index.samplesPerFrame() <= 0 || index.lengthSamples() <= 0)
        return QStringLiteral("a stream without a clock");
    const qsizetype frames = qsizetype(index.frames().size());
    for (qsizetype k = 0; k < frames; ++k) {
        const qint64 start = index.frameStartSample(k);
        if (k > 0 && start > index.frameStartSample(k - 1) && index.frameAtSample(start) != k)
            return QStringLiteral("frame %1 starts at sample %2, which maps to frame %3")
                .arg(k)
                .arg(start)
                .arg(index.frameAtSample(start));
    }
    qint64 previous = 0;
    const qint64 step = std::max<qint64>(1, index.lengthMs() / 64);
    for (qint64 ms = 0; ms <= index.lengthMs() + step; ms += step) {
        const qint64 byte = index.byteAtMs(ms);
        if (byte < previous || byte > index.fileSize())
            return QStringLiteral("%1 ms maps to byte %2, after byte %3")
                .arg(ms)
                .arg(byte)
                .arg(previous);
        previous = byte;
    }
    if (index.byteAtMs(0) != 0 || index.byteAtMs(index.lengthMs()) != index.fileSize())
        return QStringLiteral("the ends of the play time do not map to the ends of the file");
    return {};
}

QString checkBoundaries(const Mp3FrameIndex& index)
{
    const int most = int(std::min<qint64>(7, std::max<qint64>(index.fileSize(), 1)));
    for (int parts = 1; parts <= most; ++parts) {
        const QList<qint64> boundaries = divideBoundaries(index, parts);
        if (boundaries.isEmpty())
            continue;
        if (boundaries.size() != parts + 1 || boundaries.front() != 0 ||
            boundaries.back() != index.fileSize() ||
            std::adjacent_find(boundaries.begin(), boundaries.end(), std::greater_equal<>()) !=
                boundaries.end())
            return QStringLiteral("%1 parts do not divide the file in order").arg(parts);
    }
    return {};
}

// An index read up to a time, where it stops early, agrees with the whole one up to there: its
// frames, and its clock unless the header frame counts frames that are not there.
QString checkPrefix(const Mp3FrameIndex& index, QByteArrayView input)
{
    const qint64 ms = index.lengthMs() / 2;
    ByteWindow window(input);
    const Mp3FrameIndex prefix = Mp3FrameIndex::of(window, ms);
    if (!prefix.isMp3() || prefix.isComplete())
        return {};
    const bool sameClock = prefix.skippedSamples() == index.skippedSamples() &&
                           prefix.byteAtMs(ms) == index.byteAtMs(ms);
    if ((!sameClock && !countsMissingFrames(input, qint64(index.frames().size()))) ||
        prefix.frames().size() > index.frames().size())
        return QStringLiteral("read up to %1 ms, the index skips %2 samples and places it at byte "
                              "%3; read whole, %4 and byte %5")
            .arg(ms)
            .arg(prefix.skippedSamples())
            .arg(prefix.byteAtMs(ms))
            .arg(index.skippedSamples())
            .arg(index.byteAtMs(ms));
    for (size_t k = 0; k < prefix.frames().size(); ++k) {
        if (prefix.frames()[k].offset != index.frames()[k].offset)
            return QStringLiteral("read up to %1 ms, frame %2 lies elsewhere").arg(ms).arg(k);
    }
    return {};
}

} // namespace

// Checks what holds for every file: the tags fill its ends and leave the audio between; data has
// no frames; the frames of an MP3 file lie in order inside the audio and make a stream; times map
// to bytes in order, and so does an index read only up to a time; the parts of a divide hold every
// byte once.
QString fuzzFrameIndex(QByteArrayView input)
{
    const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(input);
    if (index.fileSize() != input.size())
        return QStringLiteral("the index tells %1 bytes of %2")
            .arg(index.fileSize())
            .arg(input.size());
    QString fault = checkTags(index.tags(), input.size());
    if (fault.isEmpty() && !index.isMp3() && index.headerFrame())
        fault = QStringLiteral("data with a header frame");
    if (fault.isEmpty() && index.isMp3())
        fault = checkFrames(index, input);
    if (fault.isEmpty() && index.isMp3())
        fault = checkClock(index);
    if (fault.isEmpty() && index.isMp3())
        fault = checkPrefix(index, input);
    if (fault.isEmpty())
        fault = checkBoundaries(index);
    return fault;
}
