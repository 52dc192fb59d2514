/*
 * Finds where a Layer III frame's audio data lies and builds frames anew around it, without
 * decoding. readSideInfo adds up the data lengths, and partsOf uses it to split a frame into
 * header bits, side information and payload. The three public builders choose which bytes go at
 * the head and which at the tail of the new payload, and framedPayload finds a bitrate with room
 * for both. An empty result means that the input did not fit or no bitrate was large enough.
 */
#include "mp3/Mp3SideInfo.h"

#include <algorithm>

namespace {

constexpr int headerBytes = 4;
constexpr int crcBytes = 2;
// Positions in the header word read as one big-endian number: the bitrate index in bits 12 to 15,
// padding in bit 9.
constexpr quint32 bitrateAndPaddingBits = (15u << 12) | (1u << 9);
constexpr quint32 modeExtensionBits = 3u << 4;

// Bits read most significant first, as MPEG audio stores them.
class BitReader
{
public:
    explicit BitReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // Does not check for the end of the bytes, so the caller must make sure they suffice. Reading
    // 9 bits from 80 80 gives 257 and leaves the position at the second bit of the second byte.
    int read(int bits)
    {
        int value = 0;
        for (int i = 0; i < bits; ++i, ++m_at) {
            const int byte = quint8(m_bytes[m_at / 8]);
            value = value << 1 | ((byte >> (7 - m_at % 8)) & 1);
        }
        return value;
    }
    void skip(int bits) { m_at += bits; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

int payloadOffset(const Mp3FrameHeader& header)
{
    return headerBytes + (header.crcProtected() ? crcBytes : 0) + header.sideInfoBytes();
}

std::optional<Mp3SideInfo> readSideInfo(QByteArrayView frame)
{
    const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(frame);
    if (!header || header->layer() != 3 || frame.size() < payloadOffset(*header))
        return std::nullopt;
    const bool mpeg1 = header->version() == MpegVersion::Mpeg1;
    const int channels = header->channels();
    // Counting back from the payload lands on the side information with or without a CRC before
    // it.
    BitReader bits(frame.sliced(payloadOffset(*header) - header->sideInfoBytes()));
    Mp3SideInfo info;
    info.mainDataBegin = bits.read(mpeg1 ? 9 : 8);
    // The private bits, and in MPEG-1 the scale factor selection of each channel.
    bits.skip(mpeg1 ? (channels == 1 ? 5 : 3) + 4 * channels : channels);
    // After part2_3_length, each granule's channel holds big_values, global_gain,
    // scalefac_compress, the window fields and the table and region fields.
    const int restOfGranule = mpeg1 ? 47 : 51;
    // Each turn uses 12 + 47 = 59 bits in MPEG-1. In stereo that makes 20 + 4 * 59 = 256 bits,
    // just the 32 bytes of side information.
    for (int granule = 0; granule < (mpeg1 ? 2 : 1); ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            info.mainDataBits += bits.read(12);
            bits.skip(restOfGranule);
        }
    }
    return info;
}

quint16 frameCrc(QByteArrayView frame, const Mp3FrameHeader& header)
{
    quint16 crc = 0xFFFF;
    const auto add = [&crc](quint8 byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) & 1) != ((byte >> bit) & 1);
            crc = quint16(crc << 1);
            if (top)
                crc ^= 0x8005;
        }
    };
    add(quint8(frame[2]));
    add(quint8(frame[3]));
    // Assumes the two CRC bytes are present, so this suits protected frames only. They are not
    // summed, so what they hold does not matter.
    const int sideInfoAt = headerBytes + crcBytes;
    for (int i = 0; i < header.sideInfoBytes(); ++i)
        add(quint8(frame[sideInfoAt + i]));
    return crc;
}

namespace {

// A Layer III frame with the header fields of kept (its bitrate and padding bits clear) and the
// side information given, whose payload is head, zeros, then tail.
QByteArray framedPayload(quint32 kept, QByteArrayView sideInfo, QByteArrayView head,
                         QByteArrayView tail)
{
    // Index 0 means free format and 15 is invalid. The rest rise in bitrate, so the first fit is
    // the smallest: in unprotected 44.1 kHz MPEG-1 stereo, 80 bytes do not fit the 68 at 32 kbit/s
    // but do fit the 94 at 40.
    for (quint32 index = 1; index < 15; ++index) {
        const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::parse(kept | index << 12);
        if (!header || header->layer() != 3 ||
            header->frameBytes() - payloadOffset(*header) < head.size() + tail.size())
            continue;
        QByteArray frame(header->frameBytes(), '\0');
        writeBigEndian(frame, 0, 4, header->word());
        const int payload = payloadOffset(*header);
        frame.replace(payload - sideInfo.size(), sideInfo.size(), sideInfo.toByteArray());
        frame.replace(payload, head.size(), head.toByteArray());
        frame.replace(frame.size() - tail.size(), tail.size(), tail.toByteArray());
        // Must come after the header and side information are written, since the CRC covers both.
        if (header->crcProtected())
            writeBigEndian(frame, headerBytes, crcBytes, frameCrc(frame, *header));
        return frame;
    }
    return {};
}

// The parts of a Layer III frame that a repack keeps: its header word without bitrate and
// padding, its side information and its payload.
struct FrameParts
{
    quint32 kept = 0;
    QByteArray sideInfo;
    // A view into the caller's frame, valid only as long as those bytes; sideInfo is a copy, so it
    // can be edited.
    QByteArrayView payload;
    Mp3SideInfo info;
};

std::optional<FrameParts> partsOf(QByteArrayView frame)
{
    const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(frame);
    const std::optional<Mp3SideInfo> info = readSideInfo(frame);
    // Bytes past the frame's end would be taken for payload, so the length must match exactly.
    if (!header || !info || frame.size() != header->frameBytes())
        return std::nullopt;
    const int payload = payloadOffset(*header);
    return FrameParts{
        header->word() & ~bitrateAndPaddingBits,
        frame.sliced(payload - header->sideInfoBytes(), header->sideInfoBytes()).toByteArray(),
        frame.sliced(payload), *info};
}

} // namespace

QByteArray carrierFrame(const Mp3FrameHeader& like, QByteArrayView borrowed)
{
    if (like.layer() != 3)
        return {};
    // With the mode extension cleared too, a joint stereo carrier switches on neither intensity
    // nor M/S stereo.
    return framedPayload(like.word() & ~(bitrateAndPaddingBits | modeExtensionBits),
                         QByteArray(like.sideInfoBytes(), '\0'), {}, borrowed);
}

QByteArray repackedWithReservoir(QByteArrayView frame, QByteArrayView borrowed)
{
    std::optional<FrameParts> parts = partsOf(frame);
    if (!parts || borrowed.size() != parts->info.mainDataBegin)
        return {};
    // main_data_begin, the side information's first 9 bits in MPEG-1 and 8 in MPEG-2 and 2.5.
    parts->sideInfo[0] = 0;
    // The ninth bit is the top bit of the second byte. In MPEG-2 and 2.5 that bit belongs to the
    // next field and must stay.
    if (Mp3FrameHeader::at(frame)->version() == MpegVersion::Mpeg1)
        parts->sideInfo[1] = char(quint8(parts->sideInfo[1]) & 0x7F);
    const QByteArray stream = borrowed.toByteArray() + parts->payload.toByteArray();
    // With 100 bytes borrowed and 2001 bits of data, the head is 251 bytes: the 100 and 151 of the
    // frame's own. The rest becomes the tail, as later frames count back from the payload's end;
    // any filling zeros go between.
    const qsizetype data = std::min<qsizetype>((parts->info.mainDataBits + 7) / 8, stream.size());
    return framedPayload(parts->kept, parts->sideInfo, QByteArrayView(stream).first(data),
                         QByteArrayView(stream).sliced(data));
}

QByteArray repackedEndingIn(QByteArrayView frame, QByteArrayView tail)
{
    const std::optional<FrameParts> parts = partsOf(frame);
    if (!parts)
        return {};
    // The end is negative when the data lies wholly in earlier frames: 200 bytes of data with 300
    // borrowed give -100, so nothing of the payload is kept.
    const qsizetype data =
        std::clamp<qsizetype>(parts->info.mainDataEnd(), 0, parts->payload.size());
    // The old bytes after the data are dropped, so any that a later frame still borrows must be in
    // tail.
    return framedPayload(parts->kept, parts->sideInfo, parts->payload.first(data), tail);
}
