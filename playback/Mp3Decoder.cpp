#include "playback/Mp3Decoder.h"

#include "mp3/Mpg123Stream.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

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
    m_stream = Mpg123Stream::open(m_file);
    if (!m_stream)
        return MediaStatus::NotAudio;
    const std::optional<Mpg123Stream::Format> format = m_stream->format();
    if (!format || !m_stream->decodeAs16Bit(*format) || !m_stream->scan())
        return MediaStatus::NotAudio;
    const qint64 length = m_stream->lengthSamples();
    if (length <= 0)
        return MediaStatus::NotAudio;
    m_rate = format->rate;
    m_channels = format->channels;
    m_lengthFrames = length;
    return MediaStatus::Ok;
}

bool Mp3Decoder::seek(qint64 frame)
{
    return m_stream->seek(frame);
}

int Mp3Decoder::read(std::int16_t* samples, int maxFrames)
{
    const size_t frameBytes = sizeof(std::int16_t) * size_t(m_channels);
    return int(m_stream->read(samples, size_t(maxFrames) * frameBytes) / frameBytes);
}
