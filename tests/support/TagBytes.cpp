/*
 * Assembles tags from raw bytes. Small helpers write the number formats and headers; the public
 * functions either build a tag from scratch or take a finished ID3v2 tag and rebuild it with
 * another feature. Those that rebuild take the first ten bytes as the header and write a new one,
 * because the body's size has changed.
 */
#include "TagBytes.h"

#include "GeneratedFiles.h"

namespace {

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// Writes the highest byte first, with bitsPerByte bits in each. With 7 bits, 300 becomes 00 00 02
// 2C, as 2 * 128 + 44 = 300. Bits beyond the field are dropped, so a synchsafe size must stay
// below 2^28.
QByteArray bigEndian(quint32 value, int bytes, int bitsPerByte)
{
    QByteArray field;
    for (int i = bytes - 1; i >= 0; --i)
        field += char((value >> (bitsPerByte * i)) & ((1u << bitsPerByte) - 1));
    return field;
}

QByteArray synchsafe(quint32 value)
{
    return bigEndian(value, 4, 7);
}

QByteArray id3v2Header(int major, quint8 flags, qint64 size)
{
    return QByteArray("ID3") + char(major) + '\0' + char(flags) + synchsafe(quint32(size));
}

QByteArray ape(const QByteArray& body, bool withHeader)
{
    // The size field counts the items and the footer.
    const QByteArray common = QByteArray("APETAGEX") + littleEndian32(2000) +
                              littleEndian32(quint32(body.size() + 32)) + littleEndian32(1);
    // The top flag bit says that the tag has a header; the header's own flags add the bit that
    // marks it as the header and not the footer.
    const quint32 hasHeader = withHeader ? 0x80000000u : 0;
    const QByteArray header = common + littleEndian32(0xA0000000u) + QByteArray(8, '\0');
    return (withHeader ? header : QByteArray()) + body + common + littleEndian32(hasHeader) +
           QByteArray(8, '\0');
}

quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // Through quint8, since a negative char would otherwise set the upper bits of the CRC as
        // well.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

QByteArray text(const QString& value)
{
    // The leading zero byte names the text encoding.
    return QByteArray(1, '\0') + value.toLatin1(); // ISO-8859-1
}

} // namespace

Mp3TagKind kindOf(TagSample sample)
{
    switch (sample) {
    case TagSample::Id3v2WithFooter:
    case TagSample::Id3v2:
        return Mp3TagKind::Id3v2;
    case TagSample::Id3v1:
        return Mp3TagKind::Id3v1;
    case TagSample::Id3v1Enhanced:
        return Mp3TagKind::Id3v1Enhanced;
    case TagSample::ApeWithHeader:
    case TagSample::ApeWithoutHeader:
        return Mp3TagKind::Ape;
    case TagSample::Lyrics3v1:
    case TagSample::Lyrics3v2:
        return Mp3TagKind::Lyrics3;
    }
    return Mp3TagKind::Id3v2;
}

QByteArray tagSampleBytes(TagSample sample, int seed)
{
    // Text, as tags mostly hold: no byte of it may start a frame the decoder would play.
    QByteArray body = patternBytes(300 + 50 * seed, quint64(seed));
    for (char& byte : body)
        byte = char('a' + quint8(byte) % 26);
    switch (sample) {
    case TagSample::Id3v2WithFooter: {
        // The size counts neither header nor footer; the footer repeats the header as "3DI".
        const QByteArray header = id3v2Header(4, 0x10, body.size());
        QByteArray footer = header;
        footer.replace(0, 3, "3DI");
        return header + body + footer;
    }
    case TagSample::Id3v2:
        return id3v2Header(3, 0, body.size()) + body;
    case TagSample::Id3v1:
        // An ID3v1 tag has a fixed size of 128 bytes, 3 + 125, and the enhanced one 227, 4 + 223.
        return QByteArray("TAG") + body.left(125);
    case TagSample::Id3v1Enhanced:
        return QByteArray("TAG+") + body.left(223);
    case TagSample::ApeWithHeader:
        return ape(body, true);
    case TagSample::ApeWithoutHeader:
        return ape(body, false);
    case TagSample::Lyrics3v1:
        return QByteArray("LYRICSBEGIN") + "la la la\r\nla la" + QByteArray::number(seed) +
               "LYRICSEND";
    case TagSample::Lyrics3v2: {
        const QByteArray lyrics = QByteArray("LYRICSBEGIN") + QByteArray("IND00002") + "11" +
                                  QByteArray("LYR00010") + "la la la\r\n";
        // The six digits count from LYRICSBEGIN up to themselves: 11 + 10 + 18 = 39, written
        // 000039.
        return lyrics + QByteArray::number(lyrics.size()).rightJustified(6, '0') + "LYRICS200";
    }
    }
    return {};
}

QByteArray id3v2TextTag(int major, const QList<std::pair<QByteArray, QString>>& frames, int padding)
{
    QByteArray body;
    for (const auto& [id, value] : frames) {
        const QByteArray content = text(value);
        // Version 2 has a size of three bytes and no frame flags. The later ones have four bytes
        // and two of flags, but only version 4 makes the size synchsafe: 200 bytes are 00 00 00 C8
        // in version 3 and 00 00 01 48 in version 4.
        if (major == 2)
            body += id + bigEndian(quint32(content.size()), 3, 8);
        else
            body += id +
                    (major == 4 ? synchsafe(quint32(content.size()))
                                : bigEndian(quint32(content.size()), 4, 8)) +
                    QByteArray(2, '\0');
        body += content;
    }
    body += QByteArray(padding, '\0');
    return id3v2Header(major, 0, body.size()) + body;
}

QByteArray withExtendedHeader(const QByteArray& tag)
{
    const int major = tag[3];
    QByteArray body = tag.mid(10);
    qsizetype frames = body.size();
    // Trailing zeros count as padding, so the last frame must end in a byte other than zero for
    // the CRC to cover it whole.
    while (frames > 0 && body[frames - 1] == '\0')
        --frames;
    QByteArray extended;
    if (major == 3) {
        // Size (without itself), CRC flag, padding size, and the CRC of the frames alone.
        extended = bigEndian(10, 4, 8) + QByteArray("\x80\x00", 2) +
                   bigEndian(quint32(body.size() - frames), 4, 8) +
                   bigEndian(crc32(QByteArrayView(body).first(frames)), 4, 8);
    } else {
        // Update (no data), CRC (five synchsafe bytes of 35 bits over frames and padding) and
        // restrictions (one byte).
        const quint32 crc = crc32(body);
        const QByteArray crcBytes = QByteArray(1, char(crc >> 28)) + bigEndian(crc, 4, 7);
        // The size counts itself here: 4 for the size, 2 for the flags, 1 for the update, 6 for
        // the CRC and 2 for the restrictions make 15. The explicit length keeps the zero byte
        // inside the literal.
        extended = synchsafe(15) + QByteArray("\x01\x70\x00\x05", 4) + crcBytes +
                   QByteArray("\x01\x05", 2);
    }
    // Only now, as both CRCs are taken over the body without the extended header.
    body.prepend(extended);
    return id3v2Header(major, quint8(tag[5]) | 0x40, body.size()) + body;
}

QByteArray wholeTagUnsynchronised(const QByteArray& tag)
{
    QByteArray body;
    for (qsizetype i = 10; i < tag.size(); ++i) {
        body += tag[i];
        // A zero goes in wherever FF could pass for the start of a frame sync or already has a
        // zero after it: FF FB becomes FF 00 FB, and FF 00 becomes FF 00 00, so that undoing it
        // gives back the same bytes.
        if (quint8(tag[i]) == 0xFF &&
            (i + 1 == tag.size() || quint8(tag[i + 1]) >= 0xE0 || tag[i + 1] == '\0'))
            body += '\0';
    }
    return id3v2Header(tag[3], quint8(tag[5]) | 0x80, body.size()) + body;
}
