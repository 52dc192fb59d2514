#pragma once

#include "playback/BufferedFile.h"
#include "playback/MediaStatus.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class Mp3Analysis;
class Mpg123Stream;

// One MP3 file opened for decoding into interleaved 16-bit samples at the file's own rate and
// channel count. The open reads only the start of the file, so playing starts at once: the length
// is the decoder's estimate (from the Xing or Info frame, else the bitrate), and the file's shared
// analysis, started here, finds the exact one. The encoder's delay and padding are trimmed when
// the file tells them.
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
    qint64 estimatedLengthMs() const { return m_estimatedFrames * 1000 / m_rate; }
    // Once the analysis has found it; any thread may ask.
    std::optional<qint64> exactLengthFrames() const;
    // The exact length when known, else the estimate.
    qint64 lengthFrames() const { return exactLengthFrames().value_or(m_estimatedFrames); }
    // Null when the file could not be handed to the analyses.
    const std::shared_ptr<Mp3Analysis>& analysis() const { return m_analysis; }

    // Sample-accurate: the next read starts at exactly this frame.
    bool seek(qint64 frame);

    // Decodes up to maxFrames frames; 0 at the end of the file (or when it cannot go on).
    int read(std::int16_t* samples, int maxFrames);

private:
    explicit Mp3Decoder(int fd);
    MediaStatus startDecoding(); // opens the file for the library, which reads its first frames
    void followTheAnalysis();
    void waitForTheAnalysisOfASmallFile();

    BufferedFile m_file; // declared first: the stream reading it goes before it
    std::unique_ptr<Mpg123Stream> m_stream;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_estimatedFrames = 0;
    std::shared_ptr<Mp3Analysis> m_analysis;
    bool m_followsAnalysis = false;
    bool m_started = false; // whether a read or a seek has been asked yet
    qint64 m_nextFrame = 0; // where the next read starts, on the library's clock of the time
    qint64 m_fileSize = 0;
};
