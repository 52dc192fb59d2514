/*
 * Turns the four bytes of an MPEG audio frame header into a frame's length, rate, layer and sample
 * count. Parsing is the one gate: it refuses words whose fields have no table entry, so the
 * accessors can index the tables unchecked. Frame lengths come from a table filled at compile
 * time, since a scan asks for one at every frame. The big-endian helpers serve header words and
 * the fields of info frames alike.
 */
#include "mp3/Mp3FrameHeader.h"

#include <QByteArray>
#include <array>

namespace {

// Eleven bits, not twelve: the next one belongs to the version and is clear for MPEG-2.5.
constexpr quint32 syncMask = 0xFFE00000;

// kbit/s by [MPEG-1 or not][layer - 1][bitrate index]; index 0 (free format) and 15 are refused.
constexpr int bitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

constexpr int mpeg1Rates[3] = {44100, 48000, 32000};

// Version, layer, bitrate, sample rate and padding: all that decides a frame's length.
constexpr quint32 tableKey(quint32 word)
{
    // Four bits of version and layer go above seven of bitrate, rate and padding. The CRC bit
    // between them is dropped, as it does not change the length. 0xFFFB9064 gives 13 << 7 | 72 =
    // 1736.
    return ((word >> 17) & 0xF) << 7 | ((word >> 9) & 0x7F);
}

constexpr int frameBytesOf(quint32 word)
{
    const quint32 versionBits = (word >> 19) & 3;
    const int layer = 4 - int((word >> 17) & 3);
    const quint32 bitrateIndex = (word >> 12) & 15;
    const quint32 rateIndex = (word >> 10) & 3;
    // Must precede the lookups, which these values would take out of bounds.
    if (versionBits == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    const bool mpeg1 = versionBits == 3;
    const int rate = mpeg1Rates[rateIndex] / (mpeg1 ? 1 : versionBits == 2 ? 2 : 4);
    const int bitsPerSecond = bitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    const int pad = (word >> 9) & 1;
    if (layer == 1)
        return (12 * bitsPerSecond / rate + pad) * 4;
    // Layer III outside MPEG-1 carries half the samples per frame, so half the bytes.
    const int slotsFactor = layer == 3 && !mpeg1 ? 72 : 144;
    // MPEG-1 Layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417, or 418 padded.
    return slotsFactor * bitsPerSecond / rate + pad;
}

// Every frame's length by its key, worked out once: the index looks up one for every frame.
constexpr auto frameBytesTable = [] {
    // Keys are 11 bits wide, and the longest length, 2881, fits 16 bits. Refused combinations hold
    // 0.
    std::array<quint16, 1 << 11> table{};
    for (quint32 key = 0; key < table.size(); ++key)
        table[key] = quint16(frameBytesOf((key >> 7) << 17 | (key & 0x7F) << 9));
    return table;
}();

} // namespace

std::optional<Mp3FrameHeader> Mp3FrameHeader::parse(quint32 word)
{
    const quint32 versionBits = (word >> 19) & 3;
    const quint32 layerBits = (word >> 17) & 3;
    const quint32 bitrateIndex = (word >> 12) & 15;
    const quint32 rateIndex = (word >> 10) & 3;
    // Refuses the same fields for which the length table holds 0, so a parsed header has a
    // positive length and loops that step by it advance.
    if ((word & syncMask) != syncMask || versionBits == 1 || layerBits == 0 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    return Mp3FrameHeader(word);
}

std::optional<Mp3FrameHeader> Mp3FrameHeader::at(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    return parse(readBigEndian(bytes, 0, 4));
}

MpegVersion Mp3FrameHeader::version() const
{
    switch ((m_word >> 19) & 3) {
    case 3:
        return MpegVersion::Mpeg1;
    case 2:
        return MpegVersion::Mpeg2;
    // Only 0 gets here, as parse refuses 1.
    default:
        return MpegVersion::Mpeg25;
    }
}

int Mp3FrameHeader::layer() const
{
    return 4 - int((m_word >> 17) & 3);
}

int Mp3FrameHeader::bitrateKbps() const
{
    return bitrates[version() == MpegVersion::Mpeg1 ? 0 : 1][layer() - 1][bitrateIndex()];
}

int Mp3FrameHeader::sampleRate() const
{
    const int rate = mpeg1Rates[(m_word >> 10) & 3];
    switch (version()) {
    case MpegVersion::Mpeg1:
        return rate;
    case MpegVersion::Mpeg2:
        return rate / 2;
    case MpegVersion::Mpeg25:
        break;
    }
    return rate / 4;
}

int Mp3FrameHeader::frameBytes() const
{
    return frameBytesTable[tableKey(m_word)];
}

int Mp3FrameHeader::samplesPerFrame() const
{
    if (layer() == 1)
        return 384;
    if (layer() == 2 || version() == MpegVersion::Mpeg1)
        return 1152;
    return 576;
}

// Meaningful for Layer III only; the layer is not checked here.
int Mp3FrameHeader::sideInfoBytes() const
{
    if (version() == MpegVersion::Mpeg1)
        return channels() == 1 ? 17 : 32;
    return channels() == 1 ? 9 : 17;
}

// The caller ensures that size bytes, at most 4, exist from at on. The quint8 cast keeps a byte
// such as 0xFF from being sign-extended over the bytes already read.
quint32 readBigEndian(QByteArrayView bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Fills from the last byte back, within the array's present length. Bits beyond size bytes are
// dropped: 0x123456 in 2 bytes becomes 34 56, so callers clamp first.
void writeBigEndian(QByteArray& bytes, qsizetype at, int size, quint32 value)
{
    for (int i = size - 1; i >= 0; --i) {
        bytes[at + i] = char(value & 0xFF);
        value >>= 8;
    }
}

QString Mp3FrameHeader::formatName() const
{
    const char* const version = this->version() == MpegVersion::Mpeg1   ? "MPEG-1"
                                : this->version() == MpegVersion::Mpeg2 ? "MPEG-2"
                                                                        : "MPEG-2.5";
    const char* const layers[] = {"I", "II", "III"};
    return QStringLiteral("%1 Layer %2, %3 Hz, %4")
        .arg(QLatin1String(version), QLatin1String(layers[layer() - 1]))
        .arg(sampleRate())
        .arg(channels() == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}
