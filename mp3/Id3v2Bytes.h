#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The byte-level pieces of an ID3v2 tag (versions 2.2, 2.3 and 2.4) that every reader and writer
// of its frames shares.
namespace id3v2 {

constexpr qsizetype HeaderBytes = 10;
constexpr quint8 UnsynchronisedFlag = 0x80;
constexpr quint8 ExtendedHeaderFlag = 0x40;
constexpr quint8 FooterFlag = 0x10;
constexpr quint8 CompressedFlag = 0x40; // version 2.2 only

quint32 synchsafe(QByteArrayView bytes, qsizetype at);
QByteArray synchsafeBytes(quint32 value);

// Whole-tag unsynchronisation: a zero byte after every 0xFF that would start a frame sync or
// be taken for one (0xE0 and above, or 0x00), and after a last 0xFF; and its undoing.
QByteArray unsynchronised(QByteArrayView bytes);
QByteArray resynchronised(QByteArrayView bytes);

struct FrameLayout
{
    int idBytes;
    int headerBytes;
};
FrameLayout frameLayout(int major);

// The size of the frame's content, from its header at `at`.
quint32 frameContentBytes(QByteArrayView body, qsizetype at, int major);
// A frame header for content of size bytes; flags are the two flag bytes (none in version 2.2).
QByteArray frameHeader(int major, QByteArrayView id, quint32 size, QByteArrayView flags = {});

// The length of the extended header at the start of body, or nothing when its size does not fit.
std::optional<qsizetype> extendedHeaderBytes(QByteArrayView body, int major);

// The tag's body (after the header, before a footer), resynchronised where the whole tag is
// unsynchronised, with the version and flags of its header; nothing when it is no tag this
// program takes apart (another version, compressed 2.2, sizes that do not add up). A body that
// needs no resynchronising is a view of the tag given, which must outlive it: a cover of many
// megabytes is then not copied to be read.
struct Body
{
    int major = 0;
    quint8 flags = 0;
    QByteArrayView stored;
    QByteArray resynchronised;

    // The extended header first, when there is one.
    QByteArrayView frames() const
    {
        return resynchronised.isNull() ? stored : QByteArrayView(resynchronised);
    }
};
std::optional<Body> bodyOf(QByteArrayView tag);

} // namespace id3v2
