#include "surgery/Mp3StreamScan.h"

#include <cstring>
#include <memory>
#include <mpg123.h>

namespace {

// The player's setting (playback/Mp3Decoder.cpp): the same frames must be found here.
constexpr long resyncLimitBytes = 64 * 1024;
// A growing index, one entry for every frame.
constexpr long indexGrowth = -4096;

struct MemoryReader
{
    QByteArrayView bytes;
    qint64 position = 0;
};

mpg123_ssize_t readMemory(void* source, void* to, size_t bytes)
{
    auto* reader = static_cast<MemoryReader*>(source);
    const qint64 count = std::min<qint64>(qint64(bytes), reader->bytes.size() - reader->position);
    std::memcpy(to, reader->bytes.data() + reader->position, size_t(count));
    reader->position += count;
    return mpg123_ssize_t(count);
}

off_t seekMemory(void* source, off_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(source);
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

std::optional<Mp3StreamScan> scanMp3Stream(QByteArrayView file)
{
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, HandleDeleter> handle(mpg123_new(nullptr, &error));
    mpg123_handle* mh = handle.get();
    if (!mh)
        return std::nullopt;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, resyncLimitBytes, 0.);
    mpg123_param(mh, MPG123_INDEX_SIZE, indexGrowth, 0.);

    MemoryReader reader{file};
    if (mpg123_replace_reader_handle(mh, readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &reader) != MPG123_OK || mpg123_scan(mh) != MPG123_OK)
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
    return scan;
}
