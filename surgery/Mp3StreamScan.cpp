#include "surgery/Mp3StreamScan.h"

#include "surgery/ByteWindow.h"
#include "surgery/Mp3FrameHeader.h"

#include <cstring>
#include <exception>
#include <memory>
#include <mpg123.h>

namespace {

// The player's setting (playback/Mp3Decoder.cpp): the same frames must be found here.
constexpr long resyncLimitBytes = 64 * 1024;
// A growing index, one entry for every frame.
constexpr long indexGrowth = -4096;

// The decoder reads through the window; a read error is kept to be thrown once the decoder is
// out of the way, since an exception must not pass through its C code. The decoder reads each
// frame header as four bytes of its own: those reads are noted on the way along the file, so
// that the headers need not be read a second time.
struct WindowReader
{
    ByteWindow& bytes;
    qint64 position = 0;
    std::exception_ptr error;
    std::vector<std::pair<qint64, quint32>> fourByteReads; // rising positions
};

void noteFourByteRead(WindowReader& reader, qint64 at, const char* bytes)
{
    if (!reader.fourByteReads.empty() && at <= reader.fourByteReads.back().first)
        return;
    reader.fourByteReads.emplace_back(at, readBigEndian(QByteArrayView(bytes, 4), 0, 4));
}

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

mpg123_ssize_t readWindow(void* source, void* to, size_t bytes)
{
    auto* reader = static_cast<WindowReader*>(source);
    try {
        qint64 done = 0;
        while (done < qint64(bytes)) {
            const QByteArrayView piece = reader->bytes.view(reader->position, qint64(bytes) - done);
            if (piece.isEmpty())
                break;
            std::memcpy(static_cast<char*>(to) + done, piece.data(), size_t(piece.size()));
            done += piece.size();
            reader->position += piece.size();
        }
        if (bytes == 4 && done == 4)
            noteFourByteRead(*reader, reader->position - 4, static_cast<const char*>(to));
        return mpg123_ssize_t(done);
    } catch (...) {
        reader->error = std::current_exception();
        return -1;
    }
}

off_t seekWindow(void* source, off_t offset, int whence)
{
    auto* reader = static_cast<WindowReader*>(source);
    const qint64 base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? reader->position
                                             : reader->bytes.size();
    const qint64 position = base + offset;
    if (position < 0 || position > reader->bytes.size())
        return -1;
    reader->position = position;
    return off_t(position);
}

struct HandleDeleter
{
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

long stateOf(mpg123_handle* mh, mpg123_state key)
{
    long value = -1;
    double unused = 0;
    return mpg123_getstate(mh, key, &value, &unused) == MPG123_OK ? value : -1;
}

} // namespace

std::optional<Mp3StreamScan> scanMp3Stream(ByteWindow& file)
{
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    mpg123_handle* mh = handle.get();
    if (!mh)
        return std::nullopt;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, resyncLimitBytes, 0.);
    mpg123_param(mh, MPG123_INDEX_SIZE, indexGrowth, 0.);

    WindowReader reader{file, 0, {}, {}};
    const bool scanned =
        mpg123_replace_reader_handle(mh, readWindow, seekWindow, nullptr) == MPG123_OK &&
        mpg123_open_handle(mh, &reader) == MPG123_OK && mpg123_scan(mh) == MPG123_OK;
    if (reader.error)
        std::rethrow_exception(reader.error);
    if (!scanned)
        return std::nullopt;

    Mp3StreamScan scan;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    scan.lengthSamples = mpg123_length(mh);
    scan.frameCount = mpg123_framelength(mh);
    scan.samplesPerFrame = mpg123_spf(mh);
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK ||
        mpg123_index(mh, &offsets, &step, &fill) != MPG123_OK || step != 1 ||
        qint64(fill) != scan.frameCount || scan.lengthSamples <= 0 || scan.samplesPerFrame <= 0)
        return std::nullopt;
    scan.sampleRate = int(rate);
    scan.encoderDelay = int(stateOf(mh, MPG123_ENC_DELAY));
    scan.frameOffsets.assign(offsets, offsets + fill);
    scan.frameHeaders = headersAt(scan.frameOffsets, reader.fourByteReads);
    return scan;
}
