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
    const quint32 hasHeader = withHeader ? 0x80000000u : 0;
    const QByteArray header = common + littleEndian32(0xA0000000u) + QByteArray(8, '\0');
    return (withHeader ? header : QByteArray()) + body + common + littleEndian32(hasHeader) +
           QByteArray(8, '\0');
}

QByteArray text(const QString& value)
{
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
