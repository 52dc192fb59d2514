#include "mp3/Mp3FastScan.h"

#include "mp3/ByteWindow.h"
#include "mp3/Mp3InfoFrame.h"
#include "mp3/Mp3StreamScan.h"

#include <algorithm>
#include <limits>
#include <sys/mman.h>

namespace {

// Below this many frames the library's checks of the first frames against the ones after them
// could tell another story; such files are small enough for its scan.
constexpr qint64 fewestFrames = 8;
constexpr int reservedEmphasis = 2;
// Some 35 years: later times are read to the end, and earlier ones turn into samples safely.
constexpr qint64 latestStopMs = qint64(1) << 40;

// An ID3v2 tag of a version in use with only the flags that version defines: other bits (a
// footer flag on a version without footers, say) may make the library skip another length.
bool plainId3v2(ByteWindow& file, const Mp3Tag& tag)
{
    const QByteArrayView header = file.view(tag.offset, 10);
    const int major = header.size() == 10 ? quint8(header[3]) : 0;
    const quint8 definedFlags = major == 4 ? 0xF0 : major == 3 ? 0xE0 : 0xC0;
    return tag.kind == Mp3TagKind::Id3v2 && major >= 2 && major <= 4 &&
           (quint8(header[5]) & ~definedFlags) == 0;
}

// Tags the library steps over exactly where ours lie: ID3v2 before the audio, ID3v1 after it.
bool onlyTagsTheLibrarySkips(ByteWindow& file, const Mp3TagLayout& tags)
{
    return std::all_of(tags.leading.begin(), tags.leading.end(),
                       [&](const Mp3Tag& tag) { return plainId3v2(file, tag); }) &&
           std::all_of(tags.trailing.begin(), tags.trailing.end(),
                       [](const Mp3Tag& tag) { return tag.kind == Mp3TagKind::Id3v1; });
}

bool playsLikeTheFirst(const std::optional<Mp3FrameHeader>& header, quint32 format)
{
    return header && header->format() == format && (header->word() & 3) != reservedEmphasis;
}

// Room for count frames. A long file's frames take tens of megabytes, which the kernel hands out
// a page at a time on first touch unless asked for huge pages.
void reserveFrames(std::vector<Mp3Frame>& frames, size_t count)
{
    frames.reserve(count);
    constexpr quintptr hugePage = 2 << 20;
    const auto begin = (quintptr(frames.data()) + hugePage - 1) & ~(hugePage - 1);
    const auto end = quintptr(frames.data() + frames.capacity()) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// The sizes of the frames of one Layer III format. Frames differ only in bitrate and padding, and
// a stream repeats few bitrates, so each header word is taken apart once: the scan then costs
// little more than reading.
class FrameSizes
{
public:
    explicit FrameSizes(quint32 format) : m_format(format) {}

    // The size of the frame whose header starts bytes, or 0 where none of the format starts.
    int of(QByteArrayView bytes)
    {
        if (bytes.size() < 4)
            return 0;
        m_word = quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 |
                 quint32(quint8(bytes[2])) << 8 | quint8(bytes[3]);
        const quint32 key = m_word & ~paddingBit;
        if (key != m_key) {
            const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::parse(key);
            if (!playsLikeTheFirst(header, m_format))
                return 0;
            m_key = key;
            m_unpaddedBytes = header->frameBytes();
        }
        return m_unpaddedBytes + ((m_word & paddingBit) ? 1 : 0); // Layer III pads by one byte
    }
    quint32 lastWord() const { return m_word; }

private:
    static constexpr quint32 paddingBit = 1 << 9;
    quint32 m_format;
    quint32 m_word = 0;
    quint32 m_key = 0; // no header word has its sync bits clear
    int m_unpaddedBytes = 0;
};

// The Xing or Info frame's word on how the library trims the stream gaplessly.
struct Trimming
{
    qint64 frameCount = 0; // the frames the encoder wrote after the header frame
    int delay = 0;
    int padding = 0;
    bool provenComplete = false; // the file still holds every byte the encoder wrote
};

// What the header frame at the start of the audio tells, when the library reads it as we do.
// Nothing for a header frame we cannot vouch for.
std::optional<std::optional<Trimming>> trimmingOf(const Mp3InfoFrame& info, qint64 offset,
                                                  const Mp3TagLayout& tags)
{
    if (info.kind == Mp3InfoKind::Vbri)
        return std::optional<Trimming>(); // played as a frame; the library trims nothing
    const std::optional<quint32> frames = info.frameCount();
    if (info.header().crcProtected() || !frames || *frames == 0 || !info.lame ||
        !info.lame->tagCrcMatches)
        return std::nullopt;
    Trimming trimming;
    trimming.frameCount = *frames;
    trimming.delay = info.lame->encoderDelay;
    trimming.padding = info.lame->encoderPadding;
    trimming.provenComplete = info.byteCount() == quint32(tags.audioEnd - offset);
    return std::optional<Trimming>(trimming);
}

} // namespace

std::optional<Mp3FastScan> fastScanMp3Stream(ByteWindow& file, const Mp3TagLayout& tags,
                                             std::optional<qint64> stopAfterMs)
{
    if (!onlyTagsTheLibrarySkips(file, tags))
        return std::nullopt;
    const qint64 end = tags.audioEnd;
    qint64 at = tags.audioStart;
    const std::optional<Mp3FrameHeader> first = Mp3FrameHeader::at(file.view(at, 4));
    if (!first || first->layer() != 3 || !playsLikeTheFirst(first, first->format()) ||
        first->frameBytes() > end - at)
        return std::nullopt;
    const quint32 format = first->format();

    Mp3FastScan scan;
    scan.sampleRate = first->sampleRate();
    scan.samplesPerFrame = first->samplesPerFrame();
    const qint64 spf = scan.samplesPerFrame;

    std::optional<Trimming> trimming;
    if (const std::optional<Mp3InfoFrame> info =
            parseInfoFrame(file.view(at, first->frameBytes()))) {
        const std::optional<std::optional<Trimming>> told = trimmingOf(*info, at, tags);
        if (!told)
            return std::nullopt;
        trimming = *told;
        if (info->kind != Mp3InfoKind::Vbri)
            at += first->frameBytes();
    } else if (namesAHeaderFrame(file.view(at, first->frameBytes()))) {
        return std::nullopt;
    }

    // Where the clock starts, and whether it is known before the end: it is unless the header
    // frame's count could prove too high, which makes the library give up trimming altogether.
    const qint64 skipped = trimming ? decoderDelaySamples + trimming->delay : 0;
    const bool clockKnownEarly = !trimming || trimming->provenComplete;
    // Stop after the frame that follows the one holding that time, as the player rounds it up; a
    // time beyond any file is read to the end.
    qint64 framesNeeded = std::numeric_limits<qint64>::max();
    if (stopAfterMs && clockKnownEarly && *stopAfterMs < latestStopMs)
        framesNeeded = ((*stopAfterMs * scan.sampleRate + 999) / 1000 + skipped) / spf + 2;

    // Room for every frame at the first one's size, so that the frames of a long file are not
    // moved again and again.
    if (framesNeeded == std::numeric_limits<qint64>::max())
        reserveFrames(scan.frames, size_t((end - at) / first->frameBytes() + 1));
    FrameSizes sizes(format);
    while (at < end) {
        const int frameBytes = sizes.of(file.view(at, 4));
        if (frameBytes == 0 || frameBytes > end - at)
            return std::nullopt;
        scan.frames.push_back({at, quint32(frameBytes), sizes.lastWord()});
        at += frameBytes;
        const qint64 read = qint64(scan.frames.size());
        if (read >= framesNeeded && read >= fewestFrames && at < end) {
            scan.reachedEnd = false;
            scan.skippedSamples = skipped;
            scan.lengthSamples = read * spf - skipped;
            return scan;
        }
    }

    const qint64 frames = qint64(scan.frames.size());
    if (frames < fewestFrames)
        return std::nullopt;
    scan.lengthSamples = frames * spf;
    // Where the trimming of both ends would leave nothing, the library's lengths follow rules of
    // their own.
    if (trimming &&
        scan.lengthSamples <= decoderDelaySamples + trimming->delay +
                                  std::max<qint64>(trimming->padding, decoderDelaySamples))
        return std::nullopt;
    if (trimming && trimming->frameCount <= frames) {
        // A stream longer than its header frame says is trimmed at the end by rules we do not
        // follow; one of the length it says loses the decoder's delay too.
        if (trimming->frameCount < frames)
            return std::nullopt;
        scan.lengthSamples -=
            trimming->delay + std::max<qint64>(trimming->padding, decoderDelaySamples);
        scan.skippedSamples = skipped;
    }
    if (scan.lengthSamples <= 0)
        return std::nullopt;
    return scan;
}
