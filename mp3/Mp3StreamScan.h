#pragma once

#include <QString>
#include <optional>
#include <vector>

// What the decoder library finds when it opens a file as the player does (gapless, the same
// tolerance for junk) and scans it whole: the frames it would play and the clock it plays them on.
struct Mp3StreamScan
{
    int sampleRate = 0;
    int samplesPerFrame = 0;
    qint64 lengthSamples = 0; // what the player plays, with the encoder's delay and padding trimmed
    qint64 frameCount = 0;    // the frames the decoder plays (a Xing or Info frame is not one)
    int encoderDelay = -1;    // from the LAME extension; -1 when the file tells none
    qint64 skippedSamples = 0;        // decoded samples the player skips before its clock starts
    std::vector<qint64> frameOffsets; // where each of those frames starts
    // The header of each, as the decoder read it on its way; 0 where it was not seen.
    std::vector<quint32> frameHeaders;
    // False for a scan that stopped early: the frames are those read, and the length is theirs
    // with every frame played whole after the skipped samples.
    bool reachedEnd = true;

    // The length in whole milliseconds, as the player reports it.
    qint64 lengthMs() const { return lengthSamples * 1000 / sampleRate; }
};

class ByteWindow;

// The decoder's own delay, which it trims together with the encoder's when a file tells that.
inline constexpr qint64 decoderDelaySamples = 529;

// Nothing when the library finds no playable frames in the bytes. With stopAfterMs, the library
// may stop after the frame that follows the one holding that time, however much the player skips
// at the start, where the stream goes on. Throws SurgeryError when the file cannot be read.
std::optional<Mp3StreamScan> scanMp3Stream(ByteWindow& file,
                                           std::optional<qint64> stopAfterMs = std::nullopt);
std::optional<Mp3StreamScan> scanMp3File(const QString& path);
