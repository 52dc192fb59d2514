#include "mp3/Mp3Tags.h"

#include "mp3/ByteWindow.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 id3v2HeaderBytes = 10;
constexpr qint64 id3v1Bytes = 128;
constexpr qint64 id3v1EnhancedBytes = 227;
constexpr qint64 apeFooterBytes = 32;
constexpr QByteArrayView apeMagic = "APETAGEX";
constexpr QByteArrayView lyricsBegin = "LYRICSBEGIN";
constexpr QByteArrayView lyrics2End = "LYRICS200";
constexpr QByteArrayView lyrics1End = "LYRICSEND";
constexpr qint64 lyrics2SizeDigits = 6;
constexpr qint64 lyrics1MaxBytes = 5100 + 11 + 9; // text limit, begin and end markers

quint32 littleEndian32(QByteArrayView bytes, qint64 at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The size field of an ID3v2 header or footer (the ten bytes that start with magic), which
// counts neither of them.
std::optional<qint64> id3v2SizeField(QByteArrayView bytes, QByteArrayView magic)
{
    if (bytes.size() < id3v2HeaderBytes || bytes.first(3) != magic)
        return std::nullopt;
    const quint8 major = quint8(bytes[3]);
    const quint8 revision = quint8(bytes[4]);
    if (major == 0xFF || revision == 0xFF)
        return std::nullopt;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        const quint8 digit = quint8(bytes[i]);
        if (digit & 0x80) // the size is synchsafe: seven bits a byte
            return std::nullopt;
        size = (size << 7) | digit;
    }
    return size;
}

// The size of the ID3v2 tag at offset, header and footer included.
std::optional<qint64> id3v2At(ByteWindow& file, qint64 offset)
{
    const QByteArrayView header = file.view(offset, id3v2HeaderBytes);
    const std::optional<qint64> size = id3v2SizeField(header, "ID3");
    if (!size)
        return std::nullopt;
    const bool hasFooter = quint8(header[3]) >= 4 && (quint8(header[5]) & 0x10);
    return id3v2HeaderBytes + *size + (hasFooter ? id3v2HeaderBytes : 0);
}

// An ID3v2 tag appended at end, found by its footer: its header must stand where the footer says.
std::optional<qint64> id3v2EndingAt(ByteWindow& file, qint64 start, qint64 end)
{
    if (end - start < 2 * id3v2HeaderBytes)
        return std::nullopt;
    const std::optional<qint64> body =
        id3v2SizeField(file.view(end - id3v2HeaderBytes, id3v2HeaderBytes), "3DI");
    if (!body || *body > end - start - 2 * id3v2HeaderBytes)
        return std::nullopt;
    const qint64 size = *body + 2 * id3v2HeaderBytes;
    if (id3v2At(file, end - size) != size)
        return std::nullopt;
    return size;
}

// An APE tag that ends at end: its footer, its items and, when it says so, its header.
std::optional<qint64> apeEndingAt(ByteWindow& file, qint64 start, qint64 end)
{
    if (end - start < apeFooterBytes)
        return std::nullopt;
    const QByteArrayView footer = file.view(end - apeFooterBytes, apeFooterBytes);
    if (footer.first(apeMagic.size()) != apeMagic)
        return std::nullopt;
    const qint64 itemsAndFooter = littleEndian32(footer, 12);
    const bool hasHeader = littleEndian32(footer, 20) & 0x80000000u;
    const qint64 size = itemsAndFooter + (hasHeader ? apeFooterBytes : 0);
    if (itemsAndFooter < apeFooterBytes || size > end - start)
        return std::nullopt;
    return size;
}

std::optional<qint64> lyrics3v2EndingAt(ByteWindow& file, qint64 start, qint64 end)
{
    // Six decimal digits give the size from LYRICSBEGIN up to themselves.
    const qint64 trailer = lyrics2SizeDigits + lyrics2End.size();
    if (end - start < trailer)
        return std::nullopt;
    const QByteArrayView ending = file.view(end - trailer, trailer);
    if (ending.sliced(lyrics2SizeDigits) != lyrics2End)
        return std::nullopt;
    qint64 body = 0;
    for (char digit : ending.first(lyrics2SizeDigits)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        body = body * 10 + (digit - '0');
    }
    const qint64 size = body + trailer;
    if (size > end - start || body < lyricsBegin.size() ||
        file.view(end - size, lyricsBegin.size()) != lyricsBegin)
        return std::nullopt;
    return size;
}

std::optional<qint64> lyrics3v1EndingAt(ByteWindow& file, qint64 start, qint64 end)
{
    if (end - start < lyrics1End.size() ||
        file.view(end - lyrics1End.size(), lyrics1End.size()) != lyrics1End)
        return std::nullopt;
    // Version 1 states no size: its start is the last LYRICSBEGIN within the size limit.
    const qint64 searchFrom = std::max(start, end - lyrics1MaxBytes);
    const qsizetype begin = file.view(searchFrom, end - searchFrom).lastIndexOf(lyricsBegin);
    if (begin < 0)
        return std::nullopt;
    return end - (searchFrom + begin);
}

} // namespace

Mp3TagLayout findMp3Tags(ByteWindow& file)
{
    Mp3TagLayout layout;
    const qint64 size = file.size();
    qint64 start = 0;
    // Some writers put a second ID3v2 tag right after the first.
    while (const std::optional<qint64> tag = id3v2At(file, start)) {
        const qint64 tagBytes = std::min(*tag, size - start);
        layout.leading.append({Mp3TagKind::Id3v2, start, tagBytes});
        start += tagBytes;
    }

    qint64 end = size;
    if (end - start >= id3v1Bytes && file.view(end - id3v1Bytes, 3) == "TAG") {
        layout.trailing.prepend({Mp3TagKind::Id3v1, end - id3v1Bytes, id3v1Bytes});
        end -= id3v1Bytes;
        if (end - start >= id3v1EnhancedBytes && file.view(end - id3v1EnhancedBytes, 4) == "TAG+") {
            layout.trailing.prepend(
                {Mp3TagKind::Id3v1Enhanced, end - id3v1EnhancedBytes, id3v1EnhancedBytes});
            end -= id3v1EnhancedBytes;
        }
    }
    // APE, Lyrics3 and appended ID3v2 tags stand before the ID3v1 tag, in any order.
    for (;;) {
        std::optional<qint64> tag;
        Mp3TagKind kind = Mp3TagKind::Ape;
        if ((tag = apeEndingAt(file, start, end))) {
            kind = Mp3TagKind::Ape;
        } else if ((tag = id3v2EndingAt(file, start, end))) {
            kind = Mp3TagKind::Id3v2;
        } else if ((tag = lyrics3v2EndingAt(file, start, end)) ||
                   (tag = lyrics3v1EndingAt(file, start, end))) {
            kind = Mp3TagKind::Lyrics3;
        } else {
            break;
        }
        layout.trailing.prepend({kind, end - *tag, *tag});
        end -= *tag;
    }
    layout.audioStart = start;
    layout.audioEnd = end;
    return layout;
}
