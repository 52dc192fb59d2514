#include "mp3/Mp3StreamScan.h"

#include "mp3/ByteWindow.h"
#include "mp3/ByteWindowSource.h"
#include "mp3/Mp3FrameHeader.h"
#include "mp3/Mpg123Stream.h"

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

} // namespace

std::optional<Mp3StreamScan> scanMp3Stream(ByteWindow& file)
{
    WindowReader reader(file);
    const std::unique_ptr<Mpg123Stream> stream =
        Mpg123Stream::open(reader, Mpg123Stream::Index::EveryFrame);
    const bool scanned = stream && stream->scan();
    reader.throwReadError();
    if (!scanned)
        return std::nullopt;

    Mp3StreamScan scan;
    scan.lengthSamples = stream->lengthSamples();
    scan.frameCount = stream->frameCount();
    scan.samplesPerFrame = stream->samplesPerFrame();
    const std::optional<Mpg123Stream::Format> format = stream->format();
    std::optional<std::vector<qint64>> offsets = stream->frameOffsets();
    if (!format || !offsets || qint64(offsets->size()) != scan.frameCount ||
        scan.lengthSamples <= 0 || scan.samplesPerFrame <= 0)
        return std::nullopt;
    scan.sampleRate = format->rate;
    scan.encoderDelay = stream->encoderDelay();
    scan.frameOffsets = std::move(*offsets);
    scan.frameHeaders = headersAt(scan.frameOffsets, reader.fourByteReads);
    return scan;
}

std::optional<Mp3StreamScan> scanMp3File(const QString& path)
{
    ByteWindow file(path);
    return scanMp3Stream(file);
}
