/*
 * Wraps a libmpg123 handle so that bytes pulled from a StreamSource come out as decoded samples,
 * frame positions and stream figures. open() sets up the handle and gives the library two
 * callbacks, through which later calls read and seek the source. The methods share that one handle
 * and its position, so skimming, seeking and decoding change where the next read goes on.
 * decodeAs16Bit() has to come before decodeFrame(), which treats the library's buffer as 16-bit
 * samples.
 */
#include "mp3/Mpg123Stream.h"

#include <mpg123.h>

namespace {

// A file cut inside a frame starts with the tail of that frame: allow more junk before the first
// header than the library's default, which is less than one large frame.
constexpr long resyncLimitBytes = 64 * 1024;
// A growing index, one entry for every frame.
constexpr long everyFrameIndex = -4096;

mpg123_ssize_t readSource(void* source, void* to, size_t bytes)
{
    // open() passes the source as a StreamSource pointer, and the cast back from void* has to name
    // that same type.
    return static_cast<StreamSource*>(source)->read(to, bytes);
}

off_t seekSource(void* source, off_t offset, int whence)
{
    return static_cast<StreamSource*>(source)->seek(offset, whence);
}

} // namespace

// Lets the header own the handle while its struct is only forward-declared there; the handle must
// be freed by the library, not with delete.
void Mpg123Stream::HandleDeleter::operator()(mpg123_handle_struct* handle) const
{
    mpg123_delete(handle);
}

Mpg123Stream::~Mpg123Stream() = default;

std::unique_ptr<Mpg123Stream> Mpg123Stream::open(StreamSource& source, Index index)
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return nullptr;
    // The stream owns the handle from here on, so the failing return below frees it too.
    std::unique_ptr<Mpg123Stream> stream(new Mpg123Stream(handle));
    // Adding flags keeps the library's default ones, which setting them outright would replace.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.);
    mpg123_param(handle, MPG123_RESYNC_LIMIT, resyncLimitBytes, 0.);
    if (index == Index::EveryFrame)
        mpg123_param(handle, MPG123_INDEX_SIZE, everyFrameIndex, 0.);
    // No cleanup callback is given, since the source belongs to the caller.
    if (mpg123_replace_reader_handle(handle, readSource, seekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &source) != MPG123_OK)
        return nullptr;
    return stream;
}

std::optional<Mpg123Stream::Format> Mpg123Stream::format()
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return std::nullopt;
    return Format{int(rate), channels};
}

bool Mpg123Stream::decodeAs16Bit(const Format& format)
{
    // Clearing the accepted formats leaves the one added next as the library's only choice. A
    // channel count of 1 or 2 equals its mono and stereo flags, so it can be passed as it is.
    mpg123_format_none(m_handle.get());
    return mpg123_format(m_handle.get(), format.rate, format.channels, MPG123_ENC_SIGNED_16) ==
           MPG123_OK;
}

bool Mpg123Stream::scan()
{
    return mpg123_scan(m_handle.get()) == MPG123_OK;
}

bool Mpg123Stream::skimFrames(qint64 count)
{
    for (;;) {
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        // The index doubles as the frame counter: with a step of 1 each entry is one frame. With
        // 40 entries and a count of 100, the loop reads on until fill is 100. A larger step means
        // a thinned index, whose fill no longer counts frames.
        if (mpg123_index(m_handle.get(), &offsets, &step, &fill) != MPG123_OK || step != 1)
            return false;
        if (qint64(fill) >= count)
            return true;
        const int result = mpg123_framebyframe_next(m_handle.get());
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return false;
    }
}

std::optional<qint64> Mpg123Stream::skippedSamplesBefore(qint64 frame)
{
    // The seek moves the stream, so decoding afterwards goes on from this frame.
    if (mpg123_seek_frame(m_handle.get(), off_t(frame), SEEK_SET) != off_t(frame))
        return std::nullopt;
    const off_t sample = mpg123_tell(m_handle.get());
    // Frame 10 of 1152 samples starts at 11520 when nothing is skipped; if the clock reads 10415
    // there, 1105 samples were skipped.
    const qint64 skipped = frame * samplesPerFrame() - qint64(sample);
    if (sample < 0 || skipped < 0)
        return std::nullopt;
    return skipped;
}

qint64 Mpg123Stream::lengthSamples()
{
    return mpg123_length(m_handle.get());
}

qint64 Mpg123Stream::frameCount()
{
    return mpg123_framelength(m_handle.get());
}

int Mpg123Stream::samplesPerFrame()
{
    return mpg123_spf(m_handle.get());
}

int Mpg123Stream::encoderDelay()
{
    long value = -1;
    double unused = 0;
    return mpg123_getstate(m_handle.get(), MPG123_ENC_DELAY, &value, &unused) == MPG123_OK
               ? int(value)
               : -1;
}

std::optional<std::vector<qint64>> Mpg123Stream::frameOffsets()
{
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    if (mpg123_index(m_handle.get(), &offsets, &step, &fill) != MPG123_OK || step != 1)
        return std::nullopt;
    // Copied, because the array belongs to the library and may move as the index grows.
    return std::vector<qint64>(offsets, offsets + fill);
}

bool Mpg123Stream::seek(qint64 sample)
{
    return mpg123_seek(m_handle.get(), off_t(sample), SEEK_SET) >= 0;
}

size_t Mpg123Stream::read(void* to, size_t bytes)
{
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(m_handle.get(), to, bytes, &done);
        // Samples that arrive together with an end or error result are still handed over; the
        // result counts only when nothing was decoded.
        if (done > 0)
            return done;
        // A format notice or a frame trimmed away entirely brings no samples yet.
        if (result != MPG123_NEW_FORMAT && result != MPG123_OK)
            return 0;
    }
}

std::optional<Mpg123Stream::DecodedFrame> Mpg123Stream::decodeFrame()
{
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int result = mpg123_decode_frame(m_handle.get(), &number, &audio, &bytes);
        // The samples stay in the library's buffer. A stereo frame of 1152 samples is 4608 bytes,
        // so count is 2304. Unlike read(), this returns a frame without any bytes too, with count
        // 0.
        if (result == MPG123_OK)
            return DecodedFrame{qint64(number), reinterpret_cast<const std::int16_t*>(audio),
                                qsizetype(bytes / sizeof(std::int16_t))};
        // A format notice brings no samples yet.
        if (result != MPG123_NEW_FORMAT)
            return std::nullopt;
    }
}
