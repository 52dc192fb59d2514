#include "mp3/Id3v2Length.h"

#include "mp3/Mp3FrameHeader.h"

namespace {

constexpr qsizetype headerBytes = 10;
constexpr quint8 unsynchronisedFlag = 0x80;
constexpr quint8 extendedHeaderFlag = 0x40;
constexpr quint8 footerFlag = 0x10;
constexpr quint8 compressedFlag = 0x40;     // version 2.2 only
constexpr quint16 extendedCrcFlag = 0x8000; // version 2.3

quint32 synchsafe(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        value = (value << 7) | (quint8(bytes[i]) & 0x7F);
    return value;
}

QByteArray synchsafeBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (7 * (3 - i))) & 0x7F);
    return bytes;
}

// Whole-tag unsynchronisation: a zero byte after every 0xFF that would start a frame sync or
// be taken for one (0xE0 and above, or 0x00), and after a last 0xFF.
QByteArray unsynchronised(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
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
        if (quint8(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

struct FrameLayout
{
    int idBytes;
    int headerBytes;
};

FrameLayout frameLayout(int major)
{
    return major == 2 ? FrameLayout{3, 6} : FrameLayout{4, 10};
}

// The size of the frame's content, from its header at `at`.
quint32 frameContentBytes(QByteArrayView body, qsizetype at, int major)
{
    if (major == 2)
        return readBigEndian(body, at + 3, 3);
    if (major == 4)
        return synchsafe(body, at + 4);
    return readBigEndian(body, at + 4, 4);
}

QByteArray lengthFrame(int major, qint64 ms)
{
    const QByteArray content = QByteArray(1, '\0') + QByteArray::number(ms); // ISO-8859-1
    if (major == 2) {
        QByteArray frame = "TLE" + QByteArray(3, '\0') + content;
        writeBigEndian(frame, 3, 3, quint32(content.size()));
        return frame;
    }
    QByteArray frame = "TLEN" + QByteArray(6, '\0') + content;
    if (major == 4)
        frame.replace(4, 4, synchsafeBytes(quint32(content.size())));
    else
        writeBigEndian(frame, 4, 4, quint32(content.size()));
    return frame;
}

// The length of the extended header at the start of body, or nothing when it cannot be kept.
std::optional<qsizetype> extendedHeaderBytes(QByteArrayView body, int major)
{
    if (body.size() < 6)
        return std::nullopt;
    if (major == 3) {
        // Its size leaves out the size field itself; a CRC of the frames would no longer hold.
        const qsizetype size = qsizetype(readBigEndian(body, 0, 4)) + 4;
        if (readBigEndian(body, 4, 2) & extendedCrcFlag)
            return std::nullopt;
        return size <= body.size() ? std::optional(size) : std::nullopt;
    }
    // Version 2.4 counts the whole extended header; a CRC flag (0x20) rules it out too.
    const qsizetype size = qsizetype(synchsafe(body, 0));
    if (size < 6 || size > body.size() || (quint8(body[5]) & 0x20))
        return std::nullopt;
    return size;
}

} // namespace

std::optional<QByteArray> withLengthFrame(QByteArrayView tag, qint64 ms)
{
    if (tag.size() < headerBytes || tag.first(3) != "ID3")
        return std::nullopt;
    const int major = quint8(tag[3]);
    const int revision = quint8(tag[4]);
    const quint8 flags = quint8(tag[5]);
    // A revision of 0xFF is no tag to a reader (see Mp3Tags.cpp), so it is left as it is.
    if (major < 2 || major > 4 || revision == 0xFF || (major == 2 && (flags & compressedFlag)))
        return std::nullopt;
    const qsizetype stated = qsizetype(synchsafe(tag, 6));
    const bool footer = major == 4 && (flags & footerFlag);
    if (headerBytes + stated + (footer ? headerBytes : 0) != tag.size())
        return std::nullopt;
    // Version 2.4 unsynchronises frame by frame, which the frames' own flags tell; before that
    // the whole tag is unsynchronised.
    const bool wholeTagUnsynchronised = major < 4 && (flags & unsynchronisedFlag);
    const QByteArrayView stored = tag.sliced(headerBytes, stated);
    const QByteArray body = wholeTagUnsynchronised ? resynchronised(stored) : stored.toByteArray();

    qsizetype at = 0;
    if (major >= 3 && (flags & extendedHeaderFlag)) {
        const std::optional<qsizetype> extended = extendedHeaderBytes(body, major);
        if (!extended)
            return std::nullopt;
        at = *extended;
    }
    const FrameLayout layout = frameLayout(major);
    QByteArray frames = body.left(at);
    bool found = false;
    while (at + layout.headerBytes <= body.size() && body[at] != '\0') {
        const qsizetype size = layout.headerBytes + qsizetype(frameContentBytes(body, at, major));
        if (size > body.size() - at)
            return std::nullopt;
        const QByteArrayView id = QByteArrayView(body).sliced(at, layout.idBytes);
        const bool isLength = id == (major == 2 ? "TLE" : "TLEN");
        frames += isLength ? lengthFrame(major, ms) : body.mid(at, size);
        found = found || isLength;
        at += size;
    }
    if (!found)
        return std::nullopt;

    QByteArray newBody = wholeTagUnsynchronised ? unsynchronised(frames) : frames;
    // What followed the frames is padding: as much of it is kept as keeps the tag's size.
    if (newBody.size() < stated)
        newBody += QByteArray(stated - newBody.size(), '\0');
    QByteArray header = tag.first(headerBytes).toByteArray();
    header.replace(6, 4, synchsafeBytes(quint32(newBody.size())));
    QByteArray rewritten = header + newBody;
    if (footer)
        rewritten += "3DI" + header.mid(3);
    return rewritten;
}
