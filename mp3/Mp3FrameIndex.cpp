#include "mp3/Mp3FrameIndex.h"

#include "base/SurgeryError.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FastScan.h"
#include "mp3/Mp3StreamScan.h"

#include <algorithm>

namespace {

// The longest frame with a known length: Layer II at 160 kbit/s and 8 kHz, padded.
constexpr qint64 longestFrameBytes = 2881;

bool coverageHolds(qint64 frameBytes, qint64 audioBytes)
{
    return audioBytes > 0 && frameBytes * 10 >= audioBytes * 9;
}

// A frame of known length that fits before end and either continues a run of its format or is
// followed by another frame of its format (or by end itself), as a frame of a real stream is.
std::optional<Mp3FrameHeader> streamFrameAt(ByteWindow& file, qint64 at, qint64 end,
                                            quint32 runFormat)
{
    const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(file.view(at, 4));
    if (!header || header->frameBytes() > end - at)
        return std::nullopt;
    const qint64 next = at + header->frameBytes();
    if (header->format() == runFormat || next == end)
        return header;
    const std::optional<Mp3FrameHeader> following =
        Mp3FrameHeader::at(file.view(next, std::min<qint64>(4, end - next)));
    if (!following || following->format() != header->format())
        return std::nullopt;
    return header;
}

// The next byte that may start a frame, after at and before end.
qint64 nextSyncAfter(ByteWindow& file, qint64 at, qint64 end)
{
    for (qint64 from = at + 1; from < end;) {
        QByteArrayView stretch = file.viewAhead(from);
        stretch.truncate(std::min<qint64>(stretch.size(), end - from));
        const qsizetype sync = stretch.indexOf('\xFF');
        if (sync >= 0)
            return from + sync;
        from += stretch.size();
    }
    return end;
}

// A quick look of our own before the decoder scans the whole file: a run of frames must start
// before more than a tenth of the audio bytes has been passed over as junk, or the frames could
// not cover nine tenths. Data is dismissed after reading a tenth of it at most, and an MP3 file is
// read only up to its first run.
bool runOfFramesStartsEarly(ByteWindow& file, const Mp3TagLayout& tags)
{
    const qint64 end = tags.audioEnd;
    const qint64 junkAllowed = tags.audioBytes() / 10;
    qint64 junk = 0;
    int run = 0;
    quint32 runFormat = 0; // no run: every format has a layer bit set
    qint64 at = tags.audioStart;
    while (at < end) {
        if (const std::optional<Mp3FrameHeader> header = streamFrameAt(file, at, end, runFormat)) {
            run = runFormat == header->format() ? run + 1 : 1;
            if (run >= Mp3FrameIndex::minimumRun)
                return true;
            runFormat = header->format();
            at += header->frameBytes();
            continue;
        }
        // No further than the junk allowed, so that data without sync bytes is not read through.
        const qint64 next = nextSyncAfter(file, at, std::min(end, at + junkAllowed - junk + 1));
        junk += next - at;
        at = next;
        run = 0;
        runFormat = 0;
        if (junk > junkAllowed)
            return false;
    }
    return false;
}

// The other way a file is MP3, however few its frames: its first frame header stands within the
// first 64 KiB of the audio (as far as the player looks for it) and from there on the audio is
// frames of that one format up to its very end, the last of them perhaps cut short.
bool framesChainToTheEnd(ByteWindow& file, const Mp3TagLayout& tags)
{
    constexpr qint64 searchedBytes = 64 * 1024;
    const qint64 end = tags.audioEnd;
    const qint64 searchEnd = std::min(end, tags.audioStart + searchedBytes);
    qint64 at = tags.audioStart;
    std::optional<Mp3FrameHeader> first;
    while (at < searchEnd && !(first = Mp3FrameHeader::at(file.view(at, 4))))
        at = nextSyncAfter(file, at, searchEnd);
    if (!first || first->frameBytes() > end - at)
        return false;
    while (at < end) {
        const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(file.view(at, 4));
        if (!header || header->format() != first->format())
            return false;
        if (header->frameBytes() > end - at)
            return true; // the last frame, cut short
        at += header->frameBytes();
    }
    return true;
}

} // namespace

Mp3FrameIndex Mp3FrameIndex::ofFile(const QString& path)
{
    ByteWindow file(path);
    return of(file);
}

Mp3FrameIndex Mp3FrameIndex::ofBytes(QByteArrayView bytes)
{
    ByteWindow file(bytes);
    return of(file);
}

Mp3FrameIndex Mp3FrameIndex::ofFileUpTo(const QString& path, qint64 ms)
{
    ByteWindow file(path);
    return of(file, std::max<qint64>(ms, 0));
}

Mp3FrameIndex Mp3FrameIndex::of(ByteWindow& file, std::optional<qint64> stopAfterMs)
{
    Mp3FrameIndex index;
    index.m_fileSize = file.size();
    index.m_tags = findMp3Tags(file);
    index.m_readEnd = index.m_tags.audioEnd;
    if (!index.build(file, stopAfterMs)) {
        // Data: nothing of a stream is kept.
        index.m_frames.clear();
        index.m_headerFrame.reset();
    }
    return index;
}

bool Mp3FrameIndex::build(ByteWindow& file, std::optional<qint64> stopAfterMs)
{
    // Our own scan where it counts as the decoder does, which costs little more than reading.
    if (std::optional<Mp3FastScan> fast = fastScanMp3Stream(file, m_tags, stopAfterMs)) {
        m_frames = std::move(fast->frames);
        m_sampleRate = fast->sampleRate;
        m_samplesPerFrame = fast->samplesPerFrame;
        m_lengthSamples = fast->lengthSamples;
        m_skippedSamples = fast->skippedSamples;
        if (!fast->reachedEnd)
            m_readEnd = m_frames.back().end();
        findHeaderFrame(file);
        return coversTheAudio();
    }
    // Most files are known by their first run of frames; only the others are walked to the end.
    std::optional<bool> chained;
    const auto chainsToTheEnd = [&] {
        if (!chained)
            chained = framesChainToTheEnd(file, m_tags);
        return *chained;
    };
    if (!runOfFramesStartsEarly(file, m_tags) && !chainsToTheEnd())
        return false;
    std::optional<Mp3StreamScan> scan = scanMp3Stream(file, stopAfterMs);
    if (scan && !scan->reachedEnd) {
        if (takeClockedPrefix(file, *scan))
            return true;
        scan = scanMp3Stream(file);
    }
    if (!scan || !takeFrames(file, *scan))
        return false;
    m_skippedSamples = scan->skippedSamples;
    findHeaderFrame(file);
    return coversTheAudio() || (chainsToTheEnd() && framesChainTheAudio(file));
}

// The frames of the decoder's scan as far as they lie between the tags, with its clock.
bool Mp3FrameIndex::takeFrames(ByteWindow& file, const Mp3StreamScan& scan)
{
    m_frames.clear();
    m_frames.reserve(scan.frameOffsets.size());
    for (size_t k = 0; k < scan.frameOffsets.size(); ++k) {
        const qint64 offset = scan.frameOffsets[k];
        // A frame inside the leading tags would put our frame numbers out of step with the
        // player's; frames the decoder finds inside the trailing tags are not audio.
        if (offset < m_tags.audioStart)
            return false;
        const std::optional<Mp3FrameHeader> header =
            scan.frameHeaders[k] ? Mp3FrameHeader::parse(scan.frameHeaders[k])
                                 : Mp3FrameHeader::at(file.view(offset, 4));
        if (!header || header->frameBytes() > m_tags.audioEnd - offset)
            break;
        m_frames.push_back({offset, quint32(header->frameBytes()), header->word()});
    }
    if (m_frames.empty())
        return false;
    m_sampleRate = scan.sampleRate;
    m_samplesPerFrame = scan.samplesPerFrame;
    m_lengthSamples = scan.lengthSamples;
    return true;
}

// A scan that stopped early tells the clock up to where it stopped when the stream has no header
// frame, neither one we read nor one the library may have taken, and the player skips nothing at
// its start: then no frame after it can move the clock. Whether the file is MP3 is judged by the
// frames read. Nothing is kept when the prefix does not tell.
bool Mp3FrameIndex::takeClockedPrefix(ByteWindow& file, const Mp3StreamScan& scan)
{
    if (scan.skippedSamples == 0 && scan.encoderDelay < 0 && takeFrames(file, scan)) {
        m_readEnd = m_frames.back().end();
        m_skippedSamples = 0;
        findHeaderFrame(file);
        const Mp3Frame& first = m_frames.front();
        const bool untold =
            !m_headerFrame &&
            !namesAHeaderFrame(file.view(m_tags.audioStart, first.end() - m_tags.audioStart));
        if (untold && m_readEnd < m_tags.audioEnd && coversTheAudio())
            return true;
    }
    m_frames.clear();
    m_headerFrame.reset();
    m_readEnd = m_tags.audioEnd;
    return false;
}

// Whether the frames the decoder found, after the header frame, follow one another in one format
// up to the end of the audio, the last perhaps cut short: the bytes' chain must be the one played.
bool Mp3FrameIndex::framesChainTheAudio(ByteWindow& file) const
{
    const quint32 format = m_frames.front().format();
    qint64 at = m_headerFrame && !m_headerFrame->playsAsAudio ? m_headerFrame->end()
                                                              : m_frames.front().offset;
    for (const Mp3Frame& frame : m_frames) {
        if (frame.offset != at || frame.format() != format)
            return false;
        at = frame.end();
    }
    const qint64 rest = m_tags.audioEnd - at;
    if (rest == 0)
        return true;
    const std::optional<Mp3FrameHeader> cutShort =
        Mp3FrameHeader::at(file.view(at, std::min<qint64>(4, rest)));
    return cutShort && cutShort->frameBytes() > rest && cutShort->format() == format;
}

void Mp3FrameIndex::findHeaderFrame(ByteWindow& file)
{
    const qint64 first = m_frames.front().offset;
    // A VBRI frame (or a header frame the decoder did not take for one) is played as the first
    // frame; a Xing or Info frame is skipped by the decoder and ends where the first frame starts.
    if (std::optional<Mp3InfoFrame> info = parseInfoFrame(file.view(first, longestFrameBytes))) {
        m_headerFrame = Mp3HeaderFrame{first, std::move(*info), true};
        return;
    }
    for (qint64 at = std::max(m_tags.audioStart, first - longestFrameBytes); at < first; ++at) {
        const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(file.view(at, 4));
        if (!header || at + header->frameBytes() != first)
            continue;
        if (std::optional<Mp3InfoFrame> info = parseInfoFrame(file.view(at, first - at))) {
            m_headerFrame = Mp3HeaderFrame{at, std::move(*info), false};
            return;
        }
    }
}

bool Mp3FrameIndex::coversTheAudio() const
{
    qint64 frameBytes = 0;
    int run = 0;
    int longestRun = 0;
    for (size_t k = 0; k < m_frames.size(); ++k) {
        const Mp3Frame& frame = m_frames[k];
        frameBytes += frame.size;
        const bool continues = k > 0 && m_frames[k - 1].end() == frame.offset &&
                               m_frames[k - 1].format() == frame.format();
        run = continues ? run + 1 : 1;
        longestRun = std::max(longestRun, run);
    }
    if (m_headerFrame && !m_headerFrame->playsAsAudio)
        frameBytes += m_headerFrame->info.bytes.size();
    return longestRun >= minimumRun && coverageHolds(frameBytes, m_readEnd - m_tags.audioStart);
}

qint64 Mp3FrameIndex::lengthMs() const
{
    return m_sampleRate > 0 ? m_lengthSamples * 1000 / m_sampleRate : 0;
}

qint64 Mp3FrameIndex::frameStartSample(qsizetype k) const
{
    return std::max<qint64>(0, qint64(k) * m_samplesPerFrame - m_skippedSamples);
}

qsizetype Mp3FrameIndex::frameAtSample(qint64 sample) const
{
    const qint64 frame = (std::max<qint64>(sample, 0) + m_skippedSamples) / m_samplesPerFrame;
    return qsizetype(std::min<qint64>(frame, qint64(m_frames.size()) - 1));
}

qsizetype Mp3FrameIndex::frameAtMs(qint64 ms) const
{
    // Rounded up, as the player turns a time into the sample it starts playing at.
    return frameAtSample((ms * m_sampleRate + 999) / 1000);
}

qint64 Mp3FrameIndex::byteAtMs(qint64 ms) const
{
    if (ms <= 0)
        return 0;
    if (ms >= lengthMs())
        return m_fileSize;
    return m_frames[size_t(frameAtMs(ms))].offset;
}
