/*
 * Recognises the header frame at the start of a run of bytes and notes where its fields stand.
 * parseInfoFrame cuts out the first frame by its own header, tries the Xing and Info layout and
 * then VBRI. Both readers fill the same Mp3InfoFrame with a copy of the frame and offsets into it,
 * and frameCount() and byteCount() later read the numbers through those offsets. The two CRC
 * functions at the end serve the check of the LAME extension and can also be called on their own.
 */
#include "mp3/Mp3InfoFrame.h"

#include <array>

namespace {

constexpr quint32 xingHasFrames = 0x1;
constexpr quint32 xingHasBytes = 0x2;
constexpr quint32 xingHasToc = 0x4;
constexpr quint32 xingHasQuality = 0x8;
// xingFrame asks for this much room whatever the flags announce, so the fields can be read without
// further bounds checks.
constexpr int xingFieldsMax = 4 + 4 + 4 + 4 + 100 + 4; // tag, flags, frames, bytes, TOC, quality
constexpr int vbriAt = 4 + 32;                         // always, whatever the channel mode
// In an MPEG-1 stereo frame with every Xing field, the extension starts at 36 + 120 = 156 and its
// CRC field at 156 + 34 = 190.
constexpr int lameFixedCrcSpan = 190;

// Entry n is the CRC of the single byte n. Bits leave at the low end, so the polynomial 0x8005
// stands reflected as 0xA001; entry 1 comes out as 0xC0C1.
constexpr std::array<quint16, 256> crcTable = [] {
    std::array<quint16, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        quint16 crc = quint16(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
        table[byte] = crc;
    }
    return table;
}();

std::optional<Mp3LameExtension> lameExtensionAt(QByteArrayView frame, int offset)
{
    // Decoders take any non-zero byte after the Xing fields for the start of the extension.
    if (offset + Mp3LameExtension::bytes > frame.size() || frame[offset] == 0)
        return std::nullopt;
    Mp3LameExtension lame;
    lame.offset = offset;
    lame.encoder = frame.sliced(offset, 9).toByteArray();
    // Delay is the upper 12 bits, padding the lower 12: bytes 24 04 50 give 0x240 = 576 and 0x450
    // = 1104.
    const quint32 delayPadding = readBigEndian(frame, offset + Mp3LameExtension::delayPaddingAt, 3);
    lame.encoderDelay = int(delayPadding >> 12);
    lame.encoderPadding = int(delayPadding & 0xFFF);
    lame.musicLength = readBigEndian(frame, offset + Mp3LameExtension::musicLengthAt, 4);
    lame.musicCrc = quint16(readBigEndian(frame, offset + Mp3LameExtension::musicCrcAt, 2));
    lame.tagCrc = quint16(readBigEndian(frame, offset + Mp3LameExtension::tagCrcAt, 2));
    // Where the CRC field starts at 190 both spans cover the same bytes, and BeforeField is
    // reported. If neither matches, the extension is still returned, with tagCrcMatches false.
    for (LameCrcSpan span : {LameCrcSpan::BeforeField, LameCrcSpan::Fixed190}) {
        if (lameTagCrc(frame, offset, span) == lame.tagCrc) {
            lame.crcSpan = span;
            lame.tagCrcMatches = true;
            break;
        }
    }
    return lame;
}

// Xing or Info where decoders look: right after the side information, with nothing but zeros
// between the header's CRC bytes and the tag.
std::optional<Mp3InfoFrame> xingFrame(QByteArrayView frame, const Mp3FrameHeader& header)
{
    const int tagOffset = 4 + header.sideInfoBytes();
    if (header.layer() != 3 || frame.size() < tagOffset + xingFieldsMax)
        return std::nullopt;
    // Bytes 4 and 5 are exempt because a protected frame keeps its CRC there; tagOffset does not
    // move for it.
    for (int i = 6; i < tagOffset; ++i) {
        if (frame[i] != 0)
            return std::nullopt;
    }
    const QByteArrayView tag = frame.sliced(tagOffset, 4);
    if (tag != "Xing" && tag != "Info")
        return std::nullopt;

    Mp3InfoFrame info;
    info.kind = tag == "Xing" ? Mp3InfoKind::Xing : Mp3InfoKind::Info;
    info.bytes = frame.toByteArray();
    info.headerWord = header.word();
    info.tagOffset = tagOffset;
    const quint32 flags = readBigEndian(frame, tagOffset + 4, 4);
    // An absent field takes no room, so the tests must follow the order of the fields. With the
    // tag at 36, all four flags put the extension at 156; frames and bytes alone put it at 52.
    int at = tagOffset + 8;
    if (flags & xingHasFrames) {
        info.frameCountAt = at;
        at += 4;
    }
    if (flags & xingHasBytes) {
        info.byteCountAt = at;
        at += 4;
    }
    if (flags & xingHasToc) {
        info.tocAt = at;
        at += Mp3InfoFrame::xingTocEntries;
    }
    if (flags & xingHasQuality)
        at += 4;
    info.lame = lameExtensionAt(frame, at);
    return info;
}

std::optional<Mp3InfoFrame> vbriFrame(QByteArrayView frame, const Mp3FrameHeader& header)
{
    if (header.layer() != 3 || frame.size() < vbriAt + Mp3VbriTable::tableAt ||
        frame.sliced(vbriAt, 4) != "VBRI")
        return std::nullopt;
    Mp3VbriTable table;
    table.offset = vbriAt + Mp3VbriTable::tableAt;
    table.entries = int(readBigEndian(frame, vbriAt + Mp3VbriTable::entriesAt, 2));
    table.scale = int(readBigEndian(frame, vbriAt + Mp3VbriTable::scaleAt, 2));
    table.entryBytes = int(readBigEndian(frame, vbriAt + Mp3VbriTable::entryBytesAt, 2));
    table.framesPerEntry = int(readBigEndian(frame, vbriAt + Mp3VbriTable::framesPerEntryAt, 2));
    // An entry must fit the 32 bits it is read into, and the table must end within the frame: 100
    // entries of 2 bytes need 62 + 200 = 262 bytes. Otherwise the whole frame is refused.
    if (table.entryBytes < 1 || table.entryBytes > 4 ||
        table.offset + qsizetype(table.entries) * table.entryBytes > frame.size())
        return std::nullopt;

    Mp3InfoFrame info;
    info.kind = Mp3InfoKind::Vbri;
    info.bytes = frame.toByteArray();
    info.headerWord = header.word();
    info.tagOffset = vbriAt;
    info.vbriDelay = int(readBigEndian(frame, vbriAt + Mp3VbriTable::delayAt, 2));
    info.byteCountAt = vbriAt + Mp3VbriTable::byteCountAt;
    info.frameCountAt = vbriAt + Mp3VbriTable::frameCountAt;
    info.vbriTable = table;
    return info;
}

} // namespace

std::optional<quint32> Mp3InfoFrame::frameCount() const
{
    // Offset 0 is the frame's own header, so it can stand for an absent field. A stored count of 0
    // is still returned as 0.
    if (!frameCountAt)
        return std::nullopt;
    return readBigEndian(bytes, frameCountAt, 4);
}

std::optional<quint32> Mp3InfoFrame::byteCount() const
{
    if (!byteCountAt)
        return std::nullopt;
    return readBigEndian(bytes, byteCountAt, 4);
}

std::optional<Mp3InfoFrame> parseInfoFrame(QByteArrayView bytes)
{
    const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(bytes);
    if (!header || header->frameBytes() > bytes.size())
        return std::nullopt;
    // Cut to one frame, so that the readers' size checks stop at its end and not in the audio that
    // follows.
    const QByteArrayView frame = bytes.first(header->frameBytes());
    if (std::optional<Mp3InfoFrame> xing = xingFrame(frame, *header))
        return xing;
    return vbriFrame(frame, *header);
}

quint16 lameCrc16(QByteArrayView bytes, quint16 crc)
{
    // Passing one call's result as crc to the next sums pieces as if they were joined.
    for (char byte : bytes)
        crc = quint16((crc >> 8) ^ crcTable[(crc ^ quint8(byte)) & 0xFF]);
    return crc;
}

quint16 lameTagCrc(QByteArrayView frame, int lameOffset, LameCrcSpan span)
{
    const int crcAt = lameOffset + Mp3LameExtension::tagCrcAt;
    if (span == LameCrcSpan::BeforeField)
        return lameCrc16(frame.first(crcAt));
    const qsizetype inFrame = std::min<qsizetype>(frame.size(), lameFixedCrcSpan);
    // In an MPEG-2 mono frame with every Xing field the CRC field stands at 167, so this span
    // covers it and must blank it, on a copy.
    QByteArray span190 = frame.first(inFrame).toByteArray();
    span190.resize(lameFixedCrcSpan, '\0');
    if (crcAt + 2 <= lameFixedCrcSpan) {
        span190[crcAt] = 0;
        span190[crcAt + 1] = 0;
    }
    return lameCrc16(span190);
}

bool namesAHeaderFrame(QByteArrayView bytes)
{
    // A chance match inside audio data counts too, so true means only that the frame might be
    // taken for one.
    for (const char* tag : {"Xing", "Info", "VBRI"}) {
        if (bytes.indexOf(QByteArrayView(tag)) >= 0)
            return true;
    }
    return false;
}
