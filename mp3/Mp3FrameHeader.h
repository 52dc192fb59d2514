#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

enum class MpegVersion
{
    Mpeg1,
    Mpeg2,
    Mpeg25,
};

enum class ChannelMode
{
    Stereo,
    JointStereo,
    DualChannel,
    Mono,
};

// The four bytes that open every MPEG audio frame, taken apart. Only headers that describe a
// frame of known length are accepted: free-format frames (bitrate index 0) tell no length.
class Mp3FrameHeader
{
public:
    static std::optional<Mp3FrameHeader> parse(quint32 word);
    // The header at the start of bytes, when there are four bytes and they make one.
    static std::optional<Mp3FrameHeader> at(QByteArrayView bytes);

    quint32 word() const { return m_word; }
    MpegVersion version() const;
    int layer() const; // 1, 2 or 3
    int bitrateKbps() const;
    int sampleRate() const;
    bool padded() const { return (m_word >> 9) & 1; }
    bool crcProtected() const { return !((m_word >> 16) & 1); }
    ChannelMode channelMode() const { return ChannelMode((m_word >> 6) & 3); }
    int channels() const { return channelMode() == ChannelMode::Mono ? 1 : 2; }

    int frameBytes() const;
    int samplesPerFrame() const;
    // Layer III side information, which follows the header (and its CRC, if any).
    int sideInfoBytes() const;

    // What the frames of one stream share: version, layer, sample rate and mono or not. The
    // bitrate, padding and the kind of stereo may change from frame to frame.
    quint32 format() const { return formatOf(m_word); }
    // The same of a word known to be a header, without taking it apart: version, layer and
    // sample rate bits, and whether the channel mode is mono.
    static quint32 formatOf(quint32 word)
    {
        return (word & 0x001E0C00) | (((word >> 6) & 3) == quint32(ChannelMode::Mono) ? 1 : 0);
    }

    int bitrateIndex() const { return (m_word >> 12) & 15; }

    // For people: "MPEG-1 Layer III, 44100 Hz, stereo".
    QString formatName() const;

private:
    explicit Mp3FrameHeader(quint32 word) : m_word(word) {}
    quint32 m_word;
};

// One frame where it stands in a file.
struct Mp3Frame
{
    qint64 offset = 0;
    quint32 size = 0;
    quint32 headerWord = 0;

    qint64 end() const { return offset + size; }
    Mp3FrameHeader header() const { return *Mp3FrameHeader::parse(headerWord); }
    quint32 format() const { return Mp3FrameHeader::formatOf(headerWord); }
};

// Big-endian fields, as MPEG headers and the Xing, LAME and VBRI structures store them.
quint32 readBigEndian(QByteArrayView bytes, qsizetype at, int size);
void writeBigEndian(QByteArray& bytes, qsizetype at, int size, quint32 value);
