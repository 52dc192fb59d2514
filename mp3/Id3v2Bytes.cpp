/*
 * Turns the raw bytes of an ID3v2 tag into sizes, headers and a body, and back, with the
 * differences between versions settled here. A reader starts with bodyOf, skips the length
 * extendedHeaderBytes gives if there is such a header, then steps along the frames with
 * frameLayout and frameContentBytes. No state is kept between calls.
 */
#include "mp3/Id3v2Bytes.h"

#include "mp3/Mp3FrameHeader.h"

namespace id3v2 {

// Seven bits per byte, highest first: 00 00 02 01 gives 2 * 128 + 1 = 257. A set top bit is
// ignored, and the caller must have checked that four bytes are there.
quint32 synchsafe(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        value = (value << 7) | (quint8(bytes[i]) & 0x7F);
    return value;
}

// Four bytes hold 28 bits, so a value of 2^28 or more loses its upper bits.
QByteArray synchsafeBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (7 * (3 - i))) & 0x7F);
    return bytes;
}

QByteArray unsynchronised(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // FF E0 becomes FF 00 E0. FF 00 becomes FF 00 00, or undoing it would take away a zero
        // that belongs to the data.
        if (quint8(bytes[i]) == 0xFF &&
            (i + 1 == bytes.size() || quint8(bytes[i + 1]) >= 0xE0 || bytes[i + 1] == '\0'))
            out += '\0';
    }
    return out;
}

QByteArray resynchronised(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // Drops one zero per 0xFF: FF 00 00 gives FF 00.
        if (quint8(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

FrameLayout frameLayout(int major)
{
    return major == 2 ? FrameLayout{3, 6} : FrameLayout{4, 10};
}

quint32 frameContentBytes(QByteArrayView body, qsizetype at, int major)
{
    if (major == 2)
        return readBigEndian(body, at + 3, 3);
    // The same four bytes read differently by version: 00 00 01 7F is 255 here but 383 in version
    // 2.3.
    if (major == 4)
        return synchsafe(body, at + 4);
    return readBigEndian(body, at + 4, 4);
}

QByteArray frameHeader(int major, QByteArrayView id, quint32 size, QByteArrayView flags)
{
    if (major == 2) {
        QByteArray header = id.toByteArray() + QByteArray(3, '\0');
        writeBigEndian(header, 3, 3, size);
        return header;
    }
    QByteArray header = id.toByteArray() + QByteArray(4, '\0');
    if (major == 4)
        header.replace(4, 4, synchsafeBytes(size));
    else
        writeBigEndian(header, 4, 4, size);
    return header + (flags.size() == 2 ? flags.toByteArray() : QByteArray(2, '\0'));
}

std::optional<qsizetype> extendedHeaderBytes(QByteArrayView body, int major)
{
    if (body.size() < 6)
        return std::nullopt;
    // Version 2.3 leaves the size field itself out of the size; 2.4 counts the whole header.
    // Whatever its flags (a CRC, padding, restrictions, an update), the size alone leads past it.
    const qsizetype size =
        major == 3 ? qsizetype(readBigEndian(body, 0, 4)) + 4 : qsizetype(synchsafe(body, 0));
    // A 2.3 header stating 6 is 10 bytes long.
    if (size < 6 || size > body.size())
        return std::nullopt;
    return size;
}

std::optional<Body> bodyOf(QByteArrayView tag)
{
    if (tag.size() < HeaderBytes || tag.first(3) != "ID3")
        return std::nullopt;
    Body body;
    body.major = quint8(tag[3]);
    body.flags = quint8(tag[5]);
    // A revision of 0xFF is no tag to a reader (see Mp3Tags.cpp).
    if (body.major < 2 || body.major > 4 || quint8(tag[4]) == 0xFF ||
        (body.major == 2 && (body.flags & CompressedFlag)))
        return std::nullopt;
    const qsizetype stated = qsizetype(synchsafe(tag, 6));
    const bool footer = body.major == 4 && (body.flags & FooterFlag);
    // The sizes must match exactly: a 2.4 tag stating 100 bytes with a footer has to be 120 long.
    if (HeaderBytes + stated + (footer ? HeaderBytes : 0) != tag.size())
        return std::nullopt;
    // Version 2.4 unsynchronises frame by frame, which the frames' own flags tell; before that
    // the whole tag is unsynchronised.
    body.stored = tag.sliced(HeaderBytes, stated);
    // Stays null otherwise, by which frames() knows to give the stored view.
    if (body.major < 4 && (body.flags & UnsynchronisedFlag))
        body.resynchronised = resynchronised(body.stored);
    return body;
}

} // namespace id3v2
