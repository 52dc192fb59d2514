#include "playback/Mp3Decoder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file cut inside a frame starts with the tail of that frame: allow more junk before the
// first header than the library's default, which is less than one large frame.
constexpr long resyncLimitBytes = 64 * 1024;

MediaStatus statusFromErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? MediaStatus::FileNotFound
                                               : MediaStatus::FileUnreadable;
}

MediaStatus plainFileStatus(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return MediaStatus::FileUnreadable;
    if (!S_ISREG(info.st_mode))
        return MediaStatus::NotAFile;
    return info.st_size == 0 ? MediaStatus::FileEmpty : MediaStatus::Ok;
}

mpg123_ssize_t readFile(void* file, void* to, size_t bytes)
{
    return static_cast<BufferedFile*>(file)->read(to, bytes);
}

off_t seekFile(void* file, off_t offset, int whence)
{
    return static_cast<BufferedFile*>(file)->seek(offset, whence);
}

} // namespace

void Mp3Decoder::HandleDeleter::operator()(mpg123_handle_struct* handle) const
{
    mpg123_delete(handle);
}

Mp3Decoder::Mp3Decoder(int fd) : m_file(fd) {}

Mp3Decoder::~Mp3Decoder() = default;

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(const QString& path, MediaStatus& status)
{
    // A NUL would end the path early for the system, naming another file.
    if (path.isEmpty() || path.contains(QChar(u'\0'))) {
        status = MediaStatus::FileNotFound;
        return nullptr;
    }
    // Non-blocking, so that a named pipe cannot hang the open; it is refused below anyway.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        status = statusFromErrno(errno);
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(fd));
    status = plainFileStatus(fd);
    if (status == MediaStatus::Ok)
        status = decoder->startDecoding();
    return status == MediaStatus::Ok ? std::move(decoder) : nullptr;
}

MediaStatus Mp3Decoder::startDecoding()
{
    int error = MPG123_OK;
    m_handle.reset(mpg123_new(nullptr, &error));
    mpg123_handle* mh = m_handle.get();
    if (!mh)
        return MediaStatus::NotAudio;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.);
    mpg123_param(mh, MPG123_RESYNC_LIMIT, resyncLimitBytes, 0.);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_replace_reader_handle(mh, readFile, seekFile, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &m_file) != MPG123_OK ||
        mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK)
        return MediaStatus::NotAudio;
    // One output format for the whole file, even where joined streams differ.
    mpg123_format_none(mh);
    if (mpg123_format(mh, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_scan(mh) != MPG123_OK)
        return MediaStatus::NotAudio;
    const off_t length = mpg123_length(mh);
    if (length <= 0)
        return MediaStatus::NotAudio;
    m_rate = int(rate);
    m_channels = channels;
    m_lengthFrames = length;
    return MediaStatus::Ok;
}

bool Mp3Decoder::seek(qint64 frame)
{
    return mpg123_seek(m_handle.get(), off_t(frame), SEEK_SET) >= 0;
}

int Mp3Decoder::read(std::int16_t* samples, int maxFrames)
{
    const size_t frameBytes = sizeof(std::int16_t) * size_t(m_channels);
    for (;;) {
        size_t done = 0;
        const int result =
            mpg123_read(m_handle.get(), samples, size_t(maxFrames) * frameBytes, &done);
        if (done > 0)
            return int(done / frameBytes);
        // A format notice or a frame trimmed away entirely brings no samples yet.
        if (result != MPG123_NEW_FORMAT && result != MPG123_OK)
            return 0;
    }
}
