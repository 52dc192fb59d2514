// The side information read without decoding, the carrier frames made from it, the frame CRC,
// and the LAME extension of new header frames, on bytes made here and on LAME's own frames.
#include "EdgeSources.h"
#include "GeneratedFiles.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3HeaderWriter.h"
#include "mp3/Mp3SideInfo.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks how Layer III frames are read and rebuilt without decoding. Synthetic frames come from
// frameWithSideInfo, which writes known bit fields through BitWriter; real ones come from the
// files that initTestCase writes into a temporary directory and source() finds by name. The
// carrier and repacking tests parse the frame they get back and compare its header, side
// information, payload and CRC with what went in. The last test does the like for a new Xing or
// Info header frame.
constexpr quint32 mpeg1Stereo128 = 0xFFFB9044;    // 44100 Hz, joint stereo, no CRC
// The lowest bit of the second byte is the protection bit, and it is inverted: FB has no CRC, FA
// has one.
constexpr quint32 mpeg1StereoCrc128 = 0xFFFA9044; // the same with a CRC
constexpr quint32 mpeg2Mono48 = 0xFFF364C4;       // 24000 Hz, mono, 48 kbit/s

// Bits written most significant first.
class BitWriter
{
public:
    explicit BitWriter(QByteArray& bytes, qsizetype at) : m_bytes(bytes), m_at(at * 8) {}
    // Sets bits but never clears them, so the target has to be zero beforehand. The position
    // carries over between calls: 300 in 9 bits is 100101100, which fills one byte with 96 (hex)
    // and leaves the next write at the second bit of the following byte.
    void write(int bits, int value)
    {
        for (int i = bits - 1; i >= 0; --i, ++m_at) {
            if ((value >> i) & 1)
                m_bytes[m_at / 8] = char(quint8(m_bytes[m_at / 8]) | (0x80 >> (m_at % 8)));
        }
    }

private:
    QByteArray& m_bytes;
    qsizetype m_at;
};

// A frame of header word whose side information tells mainDataBegin and, per granule and
// channel, the part2_3_length given; every other field holds ones, to show a misread.
QByteArray frameWithSideInfo(quint32 word, int mainDataBegin, const QList<int>& lengths)
{
    const Mp3FrameHeader header = *Mp3FrameHeader::parse(word);
    QByteArray frame(header.frameBytes(), '\0');
    writeBigEndian(frame, 0, 4, word);
    const bool mpeg1 = header.version() == MpegVersion::Mpeg1;
    // The side information ends where the payload starts, so counting back from there allows for
    // the CRC when there is one. The CRC itself stays zero here.
    BitWriter bits(frame, payloadOffset(header) - header.sideInfoBytes());
    bits.write(mpeg1 ? 9 : 8, mainDataBegin);
    // Private bits and, in MPEG-1, four scfsi bits per channel: 3 + 8 = 11 for stereo, 5 + 4 = 9
    // for mono. MPEG-2 has no scfsi, and one private bit per channel.
    const int privateAndScfsi =
        mpeg1 ? (header.channels() == 1 ? 5 : 3) + 4 * header.channels() : header.channels();
    bits.write(privateAndScfsi, (1 << privateAndScfsi) - 1);
    for (const int length : lengths) {
        bits.write(12, length);
        // What remains of a granule's 59 bits per channel in MPEG-1, or 63 in MPEG-2, after the 12
        // of the length. It is written in two parts because a shift by 47 or 51 would overflow an
        // int. MPEG-1 stereo adds up to 9 + 11 + 4 * 59 = 256 bits, its 32 bytes.
        const int rest = mpeg1 ? 47 : 51;
        bits.write(rest / 2, (1 << (rest / 2)) - 1);
        bits.write(rest - rest / 2, (1 << (rest - rest / 2)) - 1);
    }
    return frame;
}

} // namespace

class TestSideInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<EdgeSources::Source> m_sources;

    QString source(const QString& name) const
    {
        for (const EdgeSources::Source& source : m_sources)
            if (source.name == name)
                return source.path;
        return {};
    }

private slots:
    void initTestCase() { m_sources = EdgeSources::write(m_dir.path()); }

    // 511, 255 and 4095 are the largest values that the fields of 9, 8 and 12 bits can hold.
    void readsWhereTheAudioDataLies_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<int>("mainDataBegin");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("MPEG-1 stereo") << mpeg1Stereo128 << 300 << QList<int>{800, 1200, 7, 4095};
        QTest::newRow("MPEG-1 stereo, CRC") << mpeg1StereoCrc128 << 511 << QList<int>{1, 2, 3, 4};
        QTest::newRow("MPEG-2 mono") << mpeg2Mono48 << 255 << QList<int>{2047};
    }

    void readsWhereTheAudioDataLies()
    {
        QFETCH(quint32, word);
        QFETCH(int, mainDataBegin);
        QFETCH(QList<int>, lengths);
        const std::optional<Mp3SideInfo> info =
            readSideInfo(frameWithSideInfo(word, mainDataBegin, lengths));
        QVERIFY(info);
        QCOMPARE(info->mainDataBegin, mainDataBegin);
        int bits = 0;
        for (const int length : lengths)
            bits += length;
        QCOMPARE(info->mainDataBits, bits);
        // The bits are rounded up to bytes, then counted from the payload's start. The first row
        // gives 6102 bits, 763 bytes and an end of 463; the second 10 bits, 2 bytes and an end of
        // -509, where all the data lies in earlier frames.
        QCOMPARE(info->mainDataEnd(), (bits + 7) / 8 - mainDataBegin);
    }

    void readsNothingButLayer3Frames()
    {
        QVERIFY(!readSideInfo(QByteArray::fromHex("fffd9044")));           // Layer II
        QVERIFY(!readSideInfo(QByteArray::fromHex("fffb9044") + "short")); // cut short
        QVERIFY(!readSideInfo(QByteArray("not a frame at all, not at all")));
    }

    // LAME's own frames: the CRC we compute is the one it stored, and the audio data each frame
    // borrows lies within what the frames before it hold.
    void agreesWithLamesFrames()
    {
        const QByteArray file = readFile(source("CRC-protected"));
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(file);
        QVERIFY(index.frames().size() > 100);
        // Bytes that the frames so far have left for the next one; the first frame may borrow
        // none.
        qint64 reservoir = 0;
        int borrowing = 0;
        for (const Mp3Frame& frame : index.frames()) {
            const QByteArray bytes = file.mid(frame.offset, frame.size);
            QCOMPARE(frameCrc(bytes, frame.header()), quint16(readBigEndian(bytes, 4, 2)));
            const std::optional<Mp3SideInfo> info = readSideInfo(bytes);
            QVERIFY(info);
            QVERIFY(info->mainDataBegin <= reservoir);
            borrowing += info->mainDataBegin > 0;
            const qint64 payload = frame.size - payloadOffset(frame.header());
            QVERIFY(info->mainDataEnd() <= payload);
            // What a frame leaves is the payload behind its data, plus older bytes when the data
            // ends before the payload begins and the end is negative. It is capped at 511, the
            // furthest a 9-bit main_data_begin reaches back.
            reservoir = std::min<qint64>(511, payload - info->mainDataEnd());
        }
        QVERIFY(borrowing > 10);
    }

    // kbps is the lowest bitrate whose unpadded frame holds header, side information and borrowed
    // bytes. For 511 bytes that is 4 + 32 + 511 = 547: 160 kbit/s gives 522 bytes, 192 gives 626.
    void carrierHoldsTheBorrowedBytes_data()
    {
        QTest::addColumn<quint32>("like");
        QTest::addColumn<int>("borrowed");
        QTest::addColumn<int>("kbps");
        QTest::newRow("MPEG-1, 511 bytes") << mpeg1Stereo128 << 511 << 192;
        QTest::newRow("MPEG-1, 10 bytes") << mpeg1Stereo128 << 10 << 32;
        QTest::newRow("MPEG-1 with CRC, 400 bytes") << mpeg1StereoCrc128 << 400 << 160;
        QTest::newRow("MPEG-2 mono, 255 bytes") << mpeg2Mono48 << 255 << 96;
        QTest::newRow("MPEG-2 mono, none") << mpeg2Mono48 << 0 << 8;
    }

    void carrierHoldsTheBorrowedBytes()
    {
        QFETCH(quint32, like);
        QFETCH(int, borrowed);
        QFETCH(int, kbps);
        const Mp3FrameHeader format = *Mp3FrameHeader::parse(like | 0x30); // a mode extension
        const QByteArray bytes = patternBytes(borrowed, 3);
        const QByteArray carrier = carrierFrame(format, bytes);
        const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(carrier);
        QVERIFY(header);
        QCOMPARE(header->bitrateKbps(), kbps);
        QCOMPARE(carrier.size(), header->frameBytes());
        QCOMPARE(header->format(), format.format());
        QCOMPARE(header->crcProtected(), format.crcProtected());
        QVERIFY(!header->padded());
        QCOMPARE(int(header->word() >> 4 & 3), 0);
        // A later frame reaches back from its own payload, so the borrowed bytes must be the very
        // last.
        QVERIFY(carrier.endsWith(bytes));
        const qsizetype zeros = carrier.size() - bytes.size() - 4 - (format.crcProtected() ? 2 : 0);
        QCOMPARE(carrier.right(bytes.size() + zeros).left(zeros), QByteArray(zeros, '\0'));
        const std::optional<Mp3SideInfo> info = readSideInfo(carrier);
        QCOMPARE(info->mainDataBegin, 0);
        QCOMPARE(info->mainDataBits, 0);
        if (format.crcProtected())
            QCOMPARE(quint16(readBigEndian(carrier, 4, 2)), frameCrc(carrier, *header));
    }

    // A repacked frame keeps its header's format, mode extension and side information but for
    // main_data_begin, its audio data byte for byte, and the bytes that frames after it borrow
    // at the end of its payload.
    void repackedFrameHoldsItsReservoir_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<bool>("withReservoir"); // or ending in the bytes after it
        QTest::addColumn<int>("borrowed");
        QTest::addColumn<int>("kbps"); // 0: no bitrate holds it
        QTest::newRow("holding 100 borrowed bytes") << mpeg1Stereo128 << true << 100 << 160;
        QTest::newRow("with CRC, holding 100") << mpeg1StereoCrc128 << true << 100 << 160;
        QTest::newRow("MPEG-2 mono, holding 40") << mpeg2Mono48 << true << 40 << 64;
        QTest::newRow("ending in 200 bytes") << mpeg1Stereo128 << false << 200 << 160;
        QTest::newRow("with CRC, ending in 200") << mpeg1StereoCrc128 << false << 200 << 160;
        // Index E is 320 kbit/s, the highest, so there is no larger frame to take the extra bytes.
        QTest::newRow("320 kbit/s full, holding 511")
            << ((mpeg1Stereo128 & ~0xF000u) | 0xE000u) << true << 511 << 0;
    }

    void repackedFrameHoldsItsReservoir()
    {
        QFETCH(quint32, word);
        QFETCH(bool, withReservoir);
        QFETCH(int, borrowed);
        QFETCH(int, kbps);
        const Mp3FrameHeader format = *Mp3FrameHeader::parse(word | 0x20);
        const int channels = format.channels();
        const int granules = format.version() == MpegVersion::Mpeg1 ? 2 : 1;
        // Audio data of 60 % of the payload, with what it borrows.
        const int payload = format.frameBytes() - payloadOffset(format);
        // With the reservoir held, all borrowed bytes come from extra; otherwise 50 stands for a
        // reference to earlier frames that has to survive.
        const int mainDataBegin = withReservoir ? borrowed : 50;
        const int data = payload * 3 / 5 + mainDataBegin;
        QByteArray frame =
            frameWithSideInfo(format.word(), mainDataBegin,
                              QList<int>(granules * channels, data * 8 / (granules * channels)));
        frame.replace(payloadOffset(format), payload, patternBytes(payload, 5));
        // Comes after the side information is written, because the CRC covers it.
        if (format.crcProtected())
            writeBigEndian(frame, 4, 2, frameCrc(frame, format));
        const QByteArray extra = patternBytes(borrowed, 7);
        const QByteArray repacked =
            withReservoir ? repackedWithReservoir(frame, extra) : repackedEndingIn(frame, extra);
        if (kbps == 0) {
            QVERIFY(repacked.isEmpty());
            return;
        }
        const Mp3FrameHeader header = *Mp3FrameHeader::at(repacked);
        QCOMPARE(header.bitrateKbps(), kbps);
        QCOMPARE(repacked.size(), header.frameBytes());
        // F200 masks the bitrate index and the padding bit, the header fields that may change.
        QCOMPARE(header.word() & ~0xF200u, format.word() & ~0xF200u);
        const Mp3SideInfo before = *readSideInfo(frame);
        const Mp3SideInfo after = *readSideInfo(repacked);
        QCOMPARE(after.mainDataBits, before.mainDataBits);
        const int side = format.sideInfoBytes();
        // The first two bytes are left out, as main_data_begin fills the first and, in MPEG-1, one
        // bit of the second.
        QCOMPARE(repacked.sliced(payloadOffset(header) - side + 2, side - 2),
                 frame.sliced(payloadOffset(format) - side + 2, side - 2));
        const QByteArray oldPayload = frame.sliced(payloadOffset(format));
        const QByteArray newPayload = repacked.sliced(payloadOffset(header));
        if (withReservoir) {
            QCOMPARE(after.mainDataBegin, 0);
            // The bytes as a decoder would see them in a row. In the first row 328 of the 481 are
            // this frame's data and go to the front; the other 153 serve later frames and sit at
            // the end, with 5 spare bytes between them in the new payload of 486.
            const QByteArray stream = extra + oldPayload;
            const int dataBytes = (before.mainDataBits + 7) / 8;
            QCOMPARE(newPayload.first(dataBytes), stream.first(dataBytes));
            QVERIFY(newPayload.endsWith(stream.sliced(dataBytes)));
        } else {
            QCOMPARE(after.mainDataBegin, before.mainDataBegin);
            // The frame's own data stays where it was, 228 bytes in the row without CRC; what lay
            // behind it gives way to extra.
            QCOMPARE(newPayload.first(before.mainDataEnd()),
                     oldPayload.first(before.mainDataEnd()));
            QVERIFY(newPayload.endsWith(extra));
        }
        if (format.crcProtected())
            QCOMPARE(quint16(readBigEndian(repacked, 4, 2)), frameCrc(repacked, header));
    }

    void noCarrierForOtherLayers()
    {
        QVERIFY(carrierFrame(*Mp3FrameHeader::parse(0xFFFD9044), "x").isEmpty());
    }

    // Both decoders take the delay and padding after the encoder name "LAME".
    void newHeaderTellsTheEncoderGap_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("varies");
        QTest::newRow("constant") << "CBR 128 joint stereo" << false;
        QTest::newRow("varying") << "VBR V2" << true;
        QTest::newRow("MPEG-2 mono") << "MPEG-2 24 kHz mono" << false;
    }

    void newHeaderTellsTheEncoderGap()
    {
        QFETCH(QString, source);
        QFETCH(bool, varies);
        // The call needs this->, as the fetched column hides the method of the same name.
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(this->source(source));
        Mp3HeaderTarget target;
        target.frames = {index.frames().begin() + 10, index.frames().begin() + 60};
        QCOMPARE(target.variesInBitrate(), varies);
        target.encoderDelay = 2345;
        target.encoderPadding = 1000;
        target.tellsEncoderGap = true;
        const QByteArray frame = newXingFrame(target.frames.front().header(), target);
        const std::optional<Mp3InfoFrame> info = parseInfoFrame(frame);
        QVERIFY(info);
        QCOMPARE(info->kind, varies ? Mp3InfoKind::Xing : Mp3InfoKind::Info);
        QCOMPARE(*info->frameCount(), 50u);
        // The byte count includes the header frame itself, while the frame count of 50 does not.
        QCOMPARE(qint64(*info->byteCount()), frame.size() + target.audioBytes());
        QVERIFY(info->lame);
        QCOMPARE(info->lame->encoder.left(4), QByteArray("LAME"));
        QCOMPARE(info->lame->encoderDelay, 2345);
        QCOMPARE(info->lame->encoderPadding, 1000);
        QCOMPARE(qint64(info->lame->musicLength), frame.size() + target.audioBytes());
        QVERIFY(info->lame->tagCrcMatches);
        // Without the gap to tell, the frame is as before: Xing, no extension.
        target.tellsEncoderGap = false;
        const std::optional<Mp3InfoFrame> plain =
            parseInfoFrame(newXingFrame(target.frames.front().header(), target));
        // This holds for a constant bitrate too, where the extension came with Info.
        QCOMPARE(plain->kind, Mp3InfoKind::Xing);
        QVERIFY(!plain->lame);
    }
};

QTEST_GUILESS_MAIN(TestSideInfo)
#include "test_side_info.moc"
