#pragma once

#include "mp3/Mp3FrameHeader.h"
#include "mp3/Mp3InfoFrame.h"
#include "mp3/Mp3Tags.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

class ByteWindow;
struct Mp3StreamScan;

// The Xing, Info or VBRI frame before the audio of a file.
struct Mp3HeaderFrame
{
    qint64 offset = 0;
    Mp3InfoFrame info;
    // The player decodes a VBRI frame like an audio frame (to silence), so it is also the first
    // of the frames; a Xing or Info frame is not.
    bool playsAsAudio = false;

    qint64 end() const { return offset + info.bytes.size(); }
};

// Where the audio of a file lies: every frame the player plays, with its byte offset and the time
// at which its audio starts on the player's clock, and the tags and the header frame around them.
//
// A file counts as MP3 when, with its tags taken out, either its audio is one unbroken chain of
// frames of one format from its first frame header (within its first 64 KiB) to its end, however
// few, the last perhaps cut short; or it holds a run of at least 8 consecutive frames of one format
// and its frames cover at least 90 % of its audio bytes. Any other file is data: it has no
// frames, and times map to bytes in proportion elsewhere. An index read up to a time judges the
// audio up to where it stopped. The clock and the functions that map
// times to frames and bytes are for MP3 files only.
class Mp3FrameIndex
{
public:
    static constexpr int minimumRun = 8;

    // Throws SurgeryError when the file cannot be read or is no regular file.
    static Mp3FrameIndex ofFile(const QString& path);
    static Mp3FrameIndex ofBytes(QByteArrayView file);
    // Reads no further than it must to place ms and the times before it: up to the frame after
    // the one that holds ms, plus the tags at the end, where the player's clock up to there is
    // known without the frames after it; the whole file otherwise, or when ms lies beyond it.
    // Whether the file is MP3 is judged by the frames read, by the same rule as for a whole file.
    static Mp3FrameIndex ofFileUpTo(const QString& path, qint64 ms);

    // Whether every frame of the file was read; when not, the length is only that of the frames
    // read, and times up to the one asked for are placed as in the whole file.
    bool isComplete() const { return m_readEnd == m_tags.audioEnd; }
    // Of a file already open, for a caller that must know which file it read; with stopAfterMs,
    // read as ofFileUpTo reads.
    static Mp3FrameIndex of(ByteWindow& file, std::optional<qint64> stopAfterMs = std::nullopt);

    bool isMp3() const { return !m_frames.empty(); }
    qint64 fileSize() const { return m_fileSize; }
    const Mp3TagLayout& tags() const { return m_tags; }
    const std::optional<Mp3HeaderFrame>& headerFrame() const { return m_headerFrame; }
    const std::vector<Mp3Frame>& frames() const { return m_frames; }

    // The player's clock, in samples per channel at the file's rate.
    int sampleRate() const { return m_sampleRate; }
    int samplesPerFrame() const { return m_samplesPerFrame; }
    qint64 lengthSamples() const { return m_lengthSamples; }
    qint64 lengthMs() const; // as the player reports it
    // Decoded samples the player skips before its clock starts: the encoder's delay and the
    // decoder's own, when the file tells them.
    qint64 skippedSamples() const { return m_skippedSamples; }

    // When the audio of frame k starts; 0 for frames that play before the clock starts.
    qint64 frameStartSample(qsizetype k) const;
    // The frame whose audio holds the sample: the last one starting at or before it.
    qsizetype frameAtSample(qint64 sample) const;
    // The frame holding ms, with ms turned into a sample as the player starts playing there.
    qsizetype frameAtMs(qint64 ms) const;

    // Where the audio of ms starts: the offset of the frame that holds it. The start of the file
    // for 0 (so the leading tag and header frame go with the first second) and the end of the file
    // from the length on (so the trailing tags go with the last one).
    qint64 byteAtMs(qint64 ms) const;

private:
    Mp3FrameIndex() = default;
    bool build(ByteWindow& file, std::optional<qint64> stopAfterMs);
    bool takeFrames(ByteWindow& file, const Mp3StreamScan& scan);
    bool takeClockedPrefix(ByteWindow& file, const Mp3StreamScan& scan);
    void findHeaderFrame(ByteWindow& file);
    bool coversTheAudio() const;
    bool framesChainTheAudio(ByteWindow& file) const;

    qint64 m_fileSize = 0;
    Mp3TagLayout m_tags;
    std::optional<Mp3HeaderFrame> m_headerFrame;
    std::vector<Mp3Frame> m_frames;
    int m_sampleRate = 0;
    int m_samplesPerFrame = 0;
    qint64 m_lengthSamples = 0;
    qint64 m_skippedSamples = 0;
    qint64 m_readEnd = 0; // where the frames read end: the end of the audio once all are
};
