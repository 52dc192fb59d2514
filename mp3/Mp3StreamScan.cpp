#include "mp3/Mp3StreamScan.h"

#include "mp3/ByteWindow.h"
#include "mp3/ByteWindowSource.h"
#include "mp3/Mp3FrameHeader.h"
#include "mp3/Mpg123Stream.h"

#include <algorithm>

namespace {

// The decoder reads each frame header as four bytes of its own: those reads are noted on the way
// along the file, so that the headers need not be read a second time.
class WindowReader : public ByteWindowSource
{
public:
    using ByteWindowSource::ByteWindowSource;

    ssize_t read(void* to, size_t bytes) override
    {
        const ssize_t done = ByteWindowSource::read(to, bytes);
        if (bytes == 4 && done == 4)
            noteFourByteRead(position() - 4, static_cast<const char*>(to));
        return done;
    }

    std::vector<std::pair<qint64, quint32>> fourByteReads; // rising positions

private:
    void noteFourByteRead(qint64 at, const char* bytes)
    {
        if (!fourByteReads.empty() && at <= fourByteReads.back().first)
            return;
        fourByteReads.emplace_back(at, readBigEndian(QByteArrayView(bytes, 4), 0, 4));
    }
};

// The headers noted at the frames' offsets, both rising; 0 for a frame whose header was not.
std::vector<quint32> headersAt(const std::vector<qint64>& offsets,
                               const std::vector<std::pair<qint64, quint32>>& reads)
{
    std::vector<quint32> headers(offsets.size(), 0);
    auto read = reads.begin();
    for (size_t k = 0; k < offsets.size(); ++k) {
        while (read != reads.end() && read->first < offsets[k])
            ++read;
        if (read != reads.end() && read->first == offsets[k])
            headers[k] = read->second;
    }
    return headers;
}

// The most the player skips at the start: its own delay and the largest delay an encoder can tell.
constexpr qint64 mostSkippedSamples = decoderDelaySamples + 4095;
// Some 35 years: later times are read to the end.
constexpr qint64 latestStopMs = qint64(1) << 40;

// The first frame that starts after anything the player may skip.
qint64 frameAfterSkipping(int samplesPerFrame)
{
    return mostSkippedSamples / samplesPerFrame + 1;
}

// The frames that hold the audio up to ms and the one after them, whatever the player skips.
qint64 framesUpTo(qint64 ms, int rate, int samplesPerFrame)
{
    return ((ms * rate + 999) / 1000 + mostSkippedSamples) / samplesPerFrame + 2;
}

// Where the clock starts: none skipped, or the decoder's delay and the encoder's, where the player
// trims gaplessly. The library is asked where a frame past any skipping lies on its clock, short of
// the last, where its count of the trimmed end would enter; a stream too short to tell is judged
// by its length.
qint64 skippedSamplesOf(Mpg123Stream& stream, const Mp3StreamScan& scan)
{
    const qint64 trimmedStart = decoderDelaySamples + std::max(scan.encoderDelay, 0);
    const qint64 frame = std::min(frameAfterSkipping(scan.samplesPerFrame), scan.frameCount - 1);
    if (frame > 0) {
        const std::optional<qint64> skipped = stream.skippedSamplesBefore(frame);
        if (skipped && (*skipped == 0 || *skipped == trimmedStart))
            return *skipped;
    }
    const bool trimmed = scan.lengthSamples != scan.frameCount * scan.samplesPerFrame;
    return trimmed ? trimmedStart : 0;
}

} // namespace

std::optional<Mp3StreamScan> scanMp3Stream(ByteWindow& file, std::optional<qint64> stopAfterMs)
{
    WindowReader reader(file);
    const std::unique_ptr<Mpg123Stream> stream =
        Mpg123Stream::open(reader, Mpg123Stream::Index::EveryFrame);
    bool stoppedEarly = false;
    // The first frame's format, which the library tells again after a whole scan but not after
    // skimming on to frames of another.
    std::optional<Mpg123Stream::Format> format;
    int samplesPerFrame = 0;
    if (stream && stopAfterMs && *stopAfterMs < latestStopMs) {
        format = stream->format();
        samplesPerFrame = stream->samplesPerFrame();
        stoppedEarly = format && samplesPerFrame > 0 &&
                       stream->skimFrames(framesUpTo(*stopAfterMs, format->rate, samplesPerFrame));
    }
    const bool scanned = stream && (stoppedEarly || stream->scan());
    reader.throwReadError();
    if (!scanned)
        return std::nullopt;
    if (!stoppedEarly) {
        format = stream->format();
        samplesPerFrame = stream->samplesPerFrame();
    }

    std::optional<std::vector<qint64>> offsets = stream->frameOffsets();
    Mp3StreamScan scan;
    scan.reachedEnd = !stoppedEarly;
    scan.samplesPerFrame = samplesPerFrame;
    if (stoppedEarly && offsets) {
        scan.frameCount = qint64(offsets->size());
        scan.lengthSamples = scan.frameCount * scan.samplesPerFrame;
    } else {
        scan.frameCount = stream->frameCount();
        scan.lengthSamples = stream->lengthSamples();
    }
    if (!format || !offsets || qint64(offsets->size()) != scan.frameCount ||
        scan.lengthSamples <= 0 || scan.samplesPerFrame <= 0)
        return std::nullopt;
    scan.sampleRate = format->rate;
    scan.encoderDelay = stream->encoderDelay();
    scan.skippedSamples = skippedSamplesOf(*stream, scan);
    reader.throwReadError();
    if (stoppedEarly)
        scan.lengthSamples -= scan.skippedSamples;
    scan.frameOffsets = std::move(*offsets);
    scan.frameHeaders = headersAt(scan.frameOffsets, reader.fourByteReads);
    return scan;
}

std::optional<Mp3StreamScan> scanMp3File(const QString& path)
{
    ByteWindow file(path);
    return scanMp3Stream(file);
}
