/*
 * Takes an ID3v2 tag apart into a list of frames, reads and replaces its text frames, and writes
 * the list as a new tag. parse fills the list, text and setText find frames by the id that idOf
 * gives for the tag's version, and bytes writes them in order under a fresh header. Content stays
 * as it was stored until text decodes it, so a frame's flags must stay with it.
 */
#include "mp3/Id3v2Tag.h"

#include "mp3/Id3v2Bytes.h"

#include <QStringDecoder>
#include <QtEndian>

using namespace id3v2;

namespace {

// Format flags that change how the content is stored (the second flag byte).
constexpr quint8 storedOtherwise23 = 0xE0; // compression, encryption, grouping
// Unsynchronisation and the data length are not in this mask, because text() undoes both itself.
constexpr quint8 storedOtherwise24 = 0x4C; // grouping, compression, encryption
constexpr quint8 frameUnsynchronised24 = 0x02;
constexpr quint8 frameDataLength24 = 0x01;

enum TextEncoding : char
{
    Latin1 = 0,
    Utf16WithBom = 1,
    Utf16BigEndian = 2,
    Utf8 = 3,
};

// The text up to its first terminator.
QString decodedText(QByteArrayView content)
{
    // Without a first byte there is no encoding to go by.
    if (content.isEmpty())
        return {};
    const char encoding = content[0];
    const QByteArrayView text = content.sliced(1);
    if (encoding == Utf16WithBom || encoding == Utf16BigEndian) {
        QByteArrayView units = text;
        // Steps by whole units, so that zeros from two neighbours are not taken for a terminator:
        // in the big-endian bytes 01 00 00 41 the two middle zeros belong to different characters.
        for (qsizetype at = 0; at + 1 < units.size(); at += 2) {
            if (units[at] == '\0' && units[at + 1] == '\0') {
                units = units.first(at);
                break;
            }
        }
        // The plain Utf16 decoder takes the byte order from the mark at the start and leaves the
        // mark out of the text.
        auto decoder = encoding == Utf16BigEndian ? QStringDecoder(QStringConverter::Utf16BE)
                                                  : QStringDecoder(QStringConverter::Utf16,
                                                                   QStringConverter::Flag::Default);
        return decoder(units);
    }
    const qsizetype end = text.indexOf('\0');
    const QByteArrayView value = end < 0 ? text : text.first(end);
    // An encoding byte outside the four known values is read as Latin-1 too.
    return encoding == Utf8 ? QString::fromUtf8(value) : QString::fromLatin1(value);
}

QByteArray encodedText(int major, const QString& text)
{
    if (major == 4)
        return QByteArray(1, Utf8) + text.toUtf8();
    QByteArray bytes(1, Utf16WithBom);
    // The mark for little-endian order, which the loop below keeps to whatever the machine's own
    // order: "A" is stored as 01 FF FE 41 00. No terminator is added.
    bytes += "\xFF\xFE";
    for (const QChar unit : text) {
        char little[2];
        qToLittleEndian(unit.unicode(), little);
        bytes += QByteArrayView(little, 2);
    }
    return bytes;
}

} // namespace

Id3v2Tag::Id3v2Tag(int major) : m_major(major) {}

std::optional<Id3v2Tag> Id3v2Tag::parse(QByteArrayView tag)
{
    const std::optional<Body> body = bodyOf(tag);
    if (!body)
        return std::nullopt;
    Id3v2Tag parsed(body->major);
    const QByteArrayView bytes = body->frames();
    qsizetype at = 0;
    if (body->major >= 3 && (body->flags & ExtendedHeaderFlag)) {
        // Only its size is needed here: what it tells is dropped with it.
        const std::optional<qsizetype> extended = extendedHeaderBytes(bytes, body->major);
        if (!extended)
            return std::nullopt;
        at = *extended;
    }
    const FrameLayout layout = frameLayout(body->major);
    // Ends at the padding, whose first zero byte cannot start an id, or where too little is left
    // for a frame header.
    while (at + layout.headerBytes <= bytes.size() && bytes[at] != '\0') {
        const qsizetype content = qsizetype(frameContentBytes(bytes, at, body->major));
        // The loop condition keeps the right side from being negative. One frame that runs past
        // the end makes the whole tag unreadable, so no part of a list is returned.
        if (content > bytes.size() - at - layout.headerBytes)
            return std::nullopt;
        Id3v2Frame frame;
        frame.id = bytes.sliced(at, layout.idBytes).toByteArray();
        if (body->major > 2)
            frame.flags = bytes.sliced(at + 8, 2).toByteArray();
        // A 2.4 header that says every frame is unsynchronised no longer stands in front of
        // them: each frame says so itself.
        if (body->major == 4 && (body->flags & UnsynchronisedFlag))
            frame.flags[1] = char(quint8(frame.flags[1]) | frameUnsynchronised24);
        // Copied, since the bytes may belong to the local body, which is gone when parse returns.
        frame.content = bytes.sliced(at + layout.headerBytes, content).toByteArray();
        parsed.m_frames.append(frame);
        at += layout.headerBytes + content;
    }
    return parsed;
}

// The ids have three letters in version 2.2 and four later. They must match the stored ids
// exactly, as text and setText compare whole ids.
QByteArray Id3v2Tag::idOf(Id3v2Text field) const
{
    const bool short22 = m_major == 2;
    switch (field) {
    case Id3v2Text::Title:
        return short22 ? "TT2" : "TIT2";
    case Id3v2Text::Track:
        return short22 ? "TRK" : "TRCK";
    case Id3v2Text::Length:
        return short22 ? "TLE" : "TLEN";
    case Id3v2Text::Performer:
        return short22 ? "TP1" : "TPE1";
    case Id3v2Text::Album:
        return short22 ? "TAL" : "TALB";
    case Id3v2Text::AlbumArtist:
        return short22 ? "TP2" : "TPE2";
    case Id3v2Text::Genre:
        return short22 ? "TCO" : "TCON";
    case Id3v2Text::Date:
        // The one field whose id also differs between 2.3 and 2.4.
        return short22 ? "TYE" : m_major == 3 ? "TYER" : "TDRC";
    }
    return {};
}

QString Id3v2Tag::text(Id3v2Text field) const
{
    const QByteArray id = idOf(field);
    for (const Id3v2Frame& frame : m_frames) {
        if (frame.id != id)
            continue;
        // Version 2.2 frames have no flag bytes and count as stored plainly. The first frame with
        // the id decides: when its content cannot be read, later ones are not tried.
        const quint8 format = frame.flags.size() == 2 ? quint8(frame.flags[1]) : 0;
        if (m_major < 4)
            return format & storedOtherwise23 ? QString() : decodedText(frame.content);
        if (format & storedOtherwise24)
            return {};
        QByteArray content =
            format & frameUnsynchronised24 ? resynchronised(frame.content) : frame.content;
        // The four bytes of the data length stand before the encoding byte, which decodedText
        // expects first.
        if (format & frameDataLength24)
            content.remove(0, 4);
        return decodedText(content);
    }
    return {};
}

void Id3v2Tag::setText(Id3v2Text field, const QString& text)
{
    const QByteArray id = idOf(field);
    // The flags start at zero, because the new content is stored plainly whatever the old frame's
    // flags said.
    const Id3v2Frame frame{id, m_major > 2 ? QByteArray(2, '\0') : QByteArray(),
                           encodedText(m_major, text)};
    qsizetype first = -1;
    // Runs backwards so that a removal does not shift the frames still to be looked at, and first
    // ends as the lowest index. With matches at 2 and 5, 5 goes, then 2, and the new frame is
    // inserted at 2.
    for (qsizetype i = m_frames.size() - 1; i >= 0; --i) {
        if (m_frames[i].id == id) {
            m_frames.removeAt(i);
            first = i;
        }
    }
    m_frames.insert(first < 0 ? m_frames.size() : first, frame);
}

QByteArray Id3v2Tag::bytes() const
{
    // Made in one buffer: a tag may hold a picture of many megabytes.
    const FrameLayout layout = frameLayout(m_major);
    // The size is written ahead of the frames, so this sum must count just what the loop below
    // appends: header and stored content of each frame.
    qsizetype body = 0;
    for (const Id3v2Frame& frame : m_frames)
        body += layout.headerBytes + frame.content.size();
    QByteArray tag;
    tag.reserve(HeaderBytes + body);
    tag += "ID3";
    tag += char(m_major);
    tag += QByteArray(2, '\0'); // revision, flags
    tag += synchsafeBytes(quint32(body));
    for (const Id3v2Frame& frame : m_frames) {
        // The frame's own flags go along with its content, so that a 2.4 frame still
        // unsynchronised is marked as such.
        tag += frameHeader(m_major, frame.id, quint32(frame.content.size()), frame.flags);
        tag += frame.content;
    }
    return tag;
}
