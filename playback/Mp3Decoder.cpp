#include "playback/Mp3Decoder.h"

#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3Analysis.h"
#include "mp3/Mpg123Stream.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

MediaStatus statusFromErrno(int error)
{
    return error == ENOENT || error == ENOTDIR ? MediaStatus::FileNotFound
                                               : MediaStatus::FileUnreadable;
}

MediaStatus plainFileStatus(int fd, qint64& size)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return MediaStatus::FileUnreadable;
    if (!S_ISREG(info.st_mode))
        return MediaStatus::NotAFile;
    size = qint64(info.st_size);
    return info.st_size == 0 ? MediaStatus::FileEmpty : MediaStatus::Ok;
}

// The analysis of a file this small ends within milliseconds, before the first sound is due,
// unless the analyses are busy with another file.
constexpr qint64 smallFileBytes = 8 * 1024 * 1024;
constexpr std::chrono::milliseconds smallFileAnalysis{100};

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
    status = plainFileStatus(fd, decoder->m_fileSize);
    if (status == MediaStatus::Ok)
        status = decoder->startDecoding();
    if (status != MediaStatus::Ok)
        return nullptr;
    decoder->m_analysis = Mp3Analyses::shared().of(fd, path);
    return decoder;
}

MediaStatus Mp3Decoder::startDecoding()
{
    m_stream = Mpg123Stream::open(m_file);
    if (!m_stream)
        return MediaStatus::NotAudio;
    const std::optional<Mpg123Stream::Format> format = m_stream->format();
    if (!format || !m_stream->decodeAs16Bit(*format))
        return MediaStatus::NotAudio;
    const qint64 length = m_stream->lengthSamples();
    if (length <= 0)
        return MediaStatus::NotAudio;
    m_rate = format->rate;
    m_channels = format->channels;
    m_estimatedFrames = length;
    return MediaStatus::Ok;
}

std::optional<qint64> Mp3Decoder::exactLengthFrames() const
{
    return m_analysis ? m_analysis->playLengthSamples() : std::nullopt;
}

// The library trims a stream by the encoder's delay and padding from its first frames on, and
// stops trimming once a scan finds fewer or more frames than the header frame told; the analysis
// counts by that scan. Once it has ended, a stream that disagrees is scanned here too (on the
// decoding thread), so that the sound runs on the clock the analysis and the cuts use. A scan
// leaves the library near, not at, the sample it was at, so the stream is put back there.
void Mp3Decoder::followTheAnalysis()
{
    if (m_followsAnalysis || !m_analysis || !m_analysis->indexed())
        return;
    m_followsAnalysis = true;
    try {
        const Mp3FrameIndex& index = m_analysis->index();
        if (index.isMp3() && (index.skippedSamples() > 0) != (m_stream->encoderDelay() >= 0)) {
            m_stream->scan();
            m_stream->seek(m_nextFrame);
        }
    } catch (const SurgeryError&) {
        // A file the analysis could not read plays as the library found it.
    }
}

// What is decoded before the clock changes would sound a few milliseconds off after it; a small
// file's analysis is waited for a moment, so that it sounds the same each time, from its start.
void Mp3Decoder::waitForTheAnalysisOfASmallFile()
{
    if (!std::exchange(m_started, true) && m_analysis && m_fileSize <= smallFileBytes)
        m_analysis->waitIndexed(smallFileAnalysis);
}

bool Mp3Decoder::seek(qint64 frame)
{
    waitForTheAnalysisOfASmallFile();
    followTheAnalysis();
    if (!m_stream->seek(frame))
        return false;
    m_nextFrame = frame;
    return true;
}

int Mp3Decoder::read(std::int16_t* samples, int maxFrames)
{
    waitForTheAnalysisOfASmallFile();
    followTheAnalysis();
    const size_t frameBytes = sizeof(std::int16_t) * size_t(m_channels);
    const int frames = int(m_stream->read(samples, size_t(maxFrames) * frameBytes) / frameBytes);
    m_nextFrame += frames;
    return frames;
}
