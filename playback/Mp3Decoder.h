#pragma once

#include "playback/BufferedFile.h"
#include "playback/MediaStatus.h"

#include <QString>
#include <cstdint>
#include <memory>

class Mpg123Stream;

// One MP3 file opened for decoding into interleaved 16-bit samples at the file's own rate and
// channel count. The length is exact: every frame is scanned at open, and the encoder's delay
// and padding are trimmed when the file tells them.
class Mp3Decoder
{
public:
    // Null when the file cannot be played; status then says why.
    static std::unique_ptr<Mp3Decoder> open(const QString& path, MediaStatus& status);
    ~Mp3Decoder();

    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    qint64 lengthFrames() const { return m_lengthFrames; }
    // The length in whole milliseconds, as the media service reports it.
    qint64 lengthMs() const { return m_lengthFrames * 1000 / m_rate; }

    // Sample-accurate: the next read starts at exactly this frame.
    bool seek(qint64 frame);

    // Decodes up to maxFrames frames; 0 at the end of the file (or when it cannot go on).
    int read(std::int16_t* samples, int maxFrames);

private:
    explicit Mp3Decoder(int fd);
    MediaStatus startDecoding(); // opens the file for the library and scans it whole

    BufferedFile m_file; // declared first: the stream reading it goes before it
    std::unique_ptr<Mpg123Stream> m_stream;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_lengthFrames = 0;
};
