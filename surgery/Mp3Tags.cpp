#include "surgery/Mp3Tags.h"

#include <optional>

namespace {

constexpr qint64 id3v2HeaderBytes = 10;
constexpr qint64 id3v1Bytes = 128;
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

// The size of the ID3v2 tag at offset, header and footer included.
std::optional<qint64> id3v2At(QByteArrayView file, qint64 offset)
{
    if (file.size() - offset < id3v2HeaderBytes || file.sliced(offset, 3) != "ID3")
        return std::nullopt;
    const QByteArrayView header = file.sliced(offset, id3v2HeaderBytes);
    const quint8 major = quint8(header[3]);
    const quint8 revision = quint8(header[4]);
    if (major == 0xFF || revision == 0xFF)
        return std::nullopt;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        const quint8 digit = quint8(header[i]);
        if (digit & 0x80) // the size is synchsafe: seven bits a byte
            return std::nullopt;
        size = (size << 7) | digit;
    }
    const bool hasFooter = major >= 4 && (quint8(header[5]) & 0x10);
    return id3v2HeaderBytes + size + (hasFooter ? id3v2HeaderBytes : 0);
}

// An APE tag that ends at end: its footer, its items and, when it says so, its header.
std::optional<qint64> apeEndingAt(QByteArrayView file, qint64 start, qint64 end)
{
    if (end - start < apeFooterBytes || file.sliced(end - apeFooterBytes, 8) != apeMagic)
        return std::nullopt;
    const qint64 footer = end - apeFooterBytes;
    const qint64 itemsAndFooter = littleEndian32(file, footer + 12);
    const bool hasHeader = littleEndian32(file, footer + 20) & 0x80000000u;
    const qint64 size = itemsAndFooter + (hasHeader ? apeFooterBytes : 0);
    if (itemsAndFooter < apeFooterBytes || size > end - start)
        return std::nullopt;
    return size;
}

std::optional<qint64> lyrics3EndingAt(QByteArrayView file, qint64 start, qint64 end)
{
    const qint64 available = end - start;
    if (available >= lyrics2End.size() + lyrics2SizeDigits &&
        file.sliced(end - lyrics2End.size(), lyrics2End.size()) == lyrics2End) {
        // Version 2: six decimal digits give the size from LYRICSBEGIN up to themselves.
        const QByteArrayView digits =
            file.sliced(end - lyrics2End.size() - lyrics2SizeDigits, lyrics2SizeDigits);
        qint64 body = 0;
        for (char digit : digits) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            body = body * 10 + (digit - '0');
        }
        const qint64 size = body + lyrics2SizeDigits + lyrics2End.size();
        if (size > available || body < lyricsBegin.size() ||
            file.sliced(end - size, lyricsBegin.size()) != lyricsBegin)
            return std::nullopt;
        return size;
    }
    if (available >= lyrics1End.size() &&
        file.sliced(end - lyrics1End.size(), lyrics1End.size()) == lyrics1End) {
        // Version 1 states no size: its start is the last LYRICSBEGIN within the size limit.
        const qint64 searchFrom = std::max(start, end - lyrics1MaxBytes);
        const qsizetype begin = file.sliced(searchFrom, end - searchFrom).lastIndexOf(lyricsBegin);
        if (begin < 0)
            return std::nullopt;
        return end - (searchFrom + begin);
    }
    return std::nullopt;
}

} // namespace

Mp3TagLayout findMp3Tags(QByteArrayView file)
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
    if (end - start >= id3v1Bytes && file.sliced(end - id3v1Bytes, 3) == "TAG") {
        layout.trailing.prepend({Mp3TagKind::Id3v1, end - id3v1Bytes, id3v1Bytes});
        end -= id3v1Bytes;
    }
    // APE and Lyrics3 tags stand before the ID3v1 tag, in either order.
    for (;;) {
        if (const std::optional<qint64> ape = apeEndingAt(file, start, end)) {
            layout.trailing.prepend({Mp3TagKind::Ape, end - *ape, *ape});
            end -= *ape;
        } else if (const std::optional<qint64> lyrics = lyrics3EndingAt(file, start, end)) {
            layout.trailing.prepend({Mp3TagKind::Lyrics3, end - *lyrics, *lyrics});
            end -= *lyrics;
        } else {
            break;
        }
    }
    layout.audioStart = start;
    layout.audioEnd = end;
    return layout;
}
