// Header frames that tell the truth about the output they head, and new Xing frames.
#include "DecodedAudio.h"
#include "GeneratedFiles.h"
#include "HeaderDuration.h"
#include "Mp3Fixtures.h"
#include "StepsSignal.h"
#include "VbriFrame.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3HeaderWriter.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds header frames for chosen runs of MP3 frames and checks that they describe the bytes
// behind them. A source is indexed, framesBetween picks frames, targetOf wraps them with delay and
// padding, and the writer's result goes back through parseInfoFrame to be held against sizes
// summed by bytesOf. Where playback matters, writeOutput puts header and audio into one file,
// which is then indexed and decoded afresh. The output files share one temporary directory,
// checked before each test.
QString steps(const char* name)
{
    return fixturePath(QStringLiteral("steps/") + QLatin1String(name));
}

// The range is half-open and counts entries of the index, so from 1 to 31 gives 30 frames. Callers
// must keep from <= to <= the frame count, as nothing is clamped here.
std::vector<Mp3Frame> framesBetween(const Mp3FrameIndex& index, size_t from, size_t to)
{
    return {index.frames().begin() + qsizetype(from), index.frames().begin() + qsizetype(to)};
}

// The frames' bytes, in order.
QByteArray bytesOf(const QByteArray& file, const std::vector<Mp3Frame>& frames)
{
    // Offsets are positions in the file that was indexed, so the bytes passed in must be that same
    // file's. mid() cuts short a range that runs past the end, which would show up as a total
    // smaller than the header's byte count.
    QByteArray bytes;
    for (const Mp3Frame& frame : frames)
        bytes += file.mid(frame.offset, frame.size);
    return bytes;
}

// Delay and padding default to 0, which is what a part cut out of a source passes for an end it
// does not share with that source. Other fields of the target keep their defaults unless the
// caller sets them.
Mp3HeaderTarget targetOf(std::vector<Mp3Frame> frames, int encoderDelay = 0, int encoderPadding = 0)
{
    Mp3HeaderTarget target;
    target.frames = std::move(frames);
    target.encoderDelay = encoderDelay;
    target.encoderPadding = encoderPadding;
    return target;
}

} // namespace

class TestHeaderWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Fills the table for two tests, so both must fetch columns by these names. It is not a slot,
    // so Qt Test does not run it as a test of its own.
    static void addEncodedFileRows()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<LameCrcSpan>("crcSpan");
        // LAME counts its table of contents without the header frame, ffmpeg and we with it.
        QTest::addColumn<int>("tocTolerance");
        QTest::newRow("ffmpeg CBR") << steps("steps-cbr128.mp3") << LameCrcSpan::BeforeField << 0;
        QTest::newRow("ffmpeg VBR") << steps("steps-vbr-q2.mp3") << LameCrcSpan::BeforeField << 0;
        // Its frame is shorter than 190 bytes, and ffmpeg sums 190 all the same.
        QTest::newRow("ffmpeg mono 22.05 kHz")
            << steps("steps-mono-22k.mp3") << LameCrcSpan::Fixed190 << 0;
        QTest::newRow("ffmpeg with ID3v1")
            << steps("steps-id3v1.mp3") << LameCrcSpan::BeforeField << 0;
        QTest::newRow("ffmpeg with a cover")
            << steps("steps-cover-cbr128.mp3") << LameCrcSpan::BeforeField << 0;
        // Table entries are single bytes that give a position in 256ths of the stream, so a
        // tolerance of 3 allows 3/256 of its length. The rows with 0 demand identical bytes
        // instead.
        QTest::newRow("LAME CBR") << fixturePath("tone440-cbr128-stereo.mp3")
                                  << LameCrcSpan::BeforeField << 3;
        QTest::newRow("LAME VBR") << fixturePath("sweep-vbr-stereo.mp3") << LameCrcSpan::BeforeField
                                  << 4;
    }

    // The output of the source's first frames behind its rewritten header frame, written to a file.
    QString writeOutput(const QString& name, const QByteArray& header, const QByteArray& audio)
    {
        // Rows of a data-driven test reuse names such as part30.mp3 in the same directory, so an
        // output has to be indexed and decoded before the next row writes its own.
        const QString path = m_dir.filePath(name);
        writeFile(path, header + audio);
        return path;
    }

private slots:
    // Qt Test calls this before each test function and each data row; when it fails, that test is
    // not run, so no output is written to a missing directory.
    void init() { QVERIFY(m_dir.isValid()); }

    // Described as the whole source, the header frame comes out as the encoder wrote it, byte for
    // byte; only LAME's table of contents differs, by the header frame it leaves out.
    void theWholeSourceKeepsItsHeader_data() { addEncodedFileRows(); }
    void theWholeSourceKeepsItsHeader()
    {
        QFETCH(QString, path);
        QFETCH(LameCrcSpan, crcSpan);
        QFETCH(int, tocTolerance);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const Mp3InfoFrame& source = index.headerFrame()->info;
        // The LAME extension is optional, and the lines below read its delay, padding and offset
        // without asking again.
        QVERIFY(source.lame);
        QCOMPARE(source.lame->crcSpan, crcSpan);
        QVERIFY(source.lame->tagCrcMatches);

        // All frames go in with the source's own delay and padding, so nothing described has
        // changed and any differing byte comes from the rewriting.
        const QByteArray rewritten =
            rewrittenInfoFrame(source, targetOf(index.frames(), source.lame->encoderDelay,
                                                source.lame->encoderPadding));
        QCOMPARE(rewritten.size(), source.bytes.size());
        if (tocTolerance == 0)
            QCOMPARE(rewritten, source.bytes);
        // The tag's CRC covers the table of contents, so a table that differs within its tolerance
        // changes these two bytes as well. They are left out of the comparison and checked through
        // tagCrcMatches on the reread frame instead.
        const int crcAt = source.lame->offset + Mp3LameExtension::tagCrcAt;
        for (int at = 0; at < rewritten.size(); ++at) {
            if (at >= source.tocAt && at < source.tocAt + Mp3InfoFrame::xingTocEntries) {
                // The casts to quint8 matter where char is signed: entries 0x7F and 0x80 are 1
                // apart, but would read as 127 and -128, 255 apart.
                QVERIFY2(std::abs(quint8(rewritten[at]) - quint8(source.bytes[at])) <= tocTolerance,
                         qPrintable(QStringLiteral("table entry %1").arg(at - source.tocAt)));
            } else if (at < crcAt || at >= crcAt + 2) {
                QVERIFY2(rewritten[at] == source.bytes[at], qPrintable(QString::number(at)));
            }
        }
        const std::optional<Mp3InfoFrame> reread = parseInfoFrame(rewritten);
        QVERIFY(reread && reread->lame);
        QVERIFY(reread->lame->tagCrcMatches);
        QCOMPARE(reread->lame->crcSpan, crcSpan);
    }

    // The first frames of a source behind its rewritten header: the header counts exactly the
    // frames that follow it and their bytes, drops the padding the source ended with and keeps
    // the encoder's delay, so players read the length that the decoder plays.
    void aPartFromTheStartIsDescribed_data() { addEncodedFileRows(); }
    void aPartFromTheStartIsDescribed()
    {
        QFETCH(QString, path);
        for (int percent : {1, 30, 75}) {
            const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
            const QByteArray file = readFile(path);
            const Mp3InfoFrame& source = index.headerFrame()->info;
            // The division rounds down, so 1 percent of 60 frames would be 0; the lower bound of 1
            // keeps a frame to describe.
            const size_t count = std::max<size_t>(1, index.frames().size() * percent / 100);
            const std::vector<Mp3Frame> frames = framesBetween(index, 0, count);
            // The part starts where the source does, so it keeps the encoder's delay, while the
            // padding is left at 0 because the source's last frames are normally cut off.
            const QByteArray header =
                rewrittenInfoFrame(source, targetOf(frames, source.lame->encoderDelay));

            const std::optional<Mp3InfoFrame> info = parseInfoFrame(header);
            QVERIFY(info && info->lame);
            QCOMPARE(info->frameCount(), quint32(count));
            // The byte count takes in the header frame itself as well as the audio, and the LAME
            // music length below must give the same total.
            QCOMPARE(qint64(*info->byteCount()), header.size() + bytesOf(file, frames).size());
            QCOMPARE(info->lame->musicLength, *info->byteCount());
            QCOMPARE(info->lame->encoderDelay, source.lame->encoderDelay);
            QCOMPARE(info->lame->encoderPadding, 0);
            QVERIFY(info->lame->tagCrcMatches);
            QCOMPARE(info->kind, source.kind);
            const QByteArray toc = header.mid(info->tocAt, Mp3InfoFrame::xingTocEntries);
            QCOMPARE(toc[0], '\0');
            // Positions in the stream can only grow from entry to entry. The comparison is
            // unsigned, since signed chars would put 0x80 before 0x7F and make a good table look
            // unsorted.
            QVERIFY(std::is_sorted(toc.begin(), toc.end(),
                                   [](char a, char b) { return quint8(a) < quint8(b); }));

            const QString output = writeOutput(QStringLiteral("part%1.mp3").arg(percent), header,
                                               bytesOf(file, frames));
            const Mp3FrameIndex outputIndex = Mp3FrameIndex::ofFile(output);
            // A part shorter than minimumRun is not held to the index's frame count; its length is
            // still checked by decoding.
            if (count >= Mp3FrameIndex::minimumRun)
                QCOMPARE(qint64(outputIndex.frames().size()), qint64(count));
            // The length a player works out from the header: 30 frames of 1152 samples with a
            // delay of 576 and no padding give 34560 - 576 = 33984. The decoder may differ from it
            // by two frames at most, 2304 samples here.
            const qint64 told = qint64(count) * index.samplesPerFrame() - info->lame->encoderDelay -
                                info->lame->encoderPadding;
            const DecodedAudio decoded = decodeMp3File(output);
            QVERIFY2(
                std::abs(decoded.length() - told) <= 2 * index.samplesPerFrame(),
                qPrintable(
                    QStringLiteral("told %1, decoded %2 samples").arg(told).arg(decoded.length())));
            // Asked for at the decoded rate, so both lengths are in the same samples. A negative
            // result skips the comparison.
            const qint64 probed = headerDurationSamples(output, decoded.rate);
            if (probed >= 0)
                QVERIFY2(std::abs(probed - decoded.length()) <= 2 * index.samplesPerFrame(),
                         qPrintable(QStringLiteral("ffprobe reads %1, decoded %2 samples")
                                        .arg(probed)
                                        .arg(decoded.length())));
        }
    }

    // File 2 inserted before file 1: file 2's header describes both, and turns from Info into
    // Xing, since the bitrate now varies.
    void aJoinIsDescribedWhole()
    {
        const QString firstPath = steps("steps-vbr-q2.mp3");
        const QString secondPath = steps("steps-cbr128.mp3");
        const Mp3FrameIndex first = Mp3FrameIndex::ofFile(firstPath);
        const Mp3FrameIndex second = Mp3FrameIndex::ofFile(secondPath);
        // The delay of the frames that come first, the padding of those that come last.
        Mp3HeaderTarget target = targetOf(second.frames(), 576, 1234);
        // The order of the frames here must be the order of the audio written below, since the
        // header describes the stream from front to back.
        target.frames.insert(target.frames.end(), first.frames().begin(), first.frames().end());
        // Not worked out from the audio: the test only asks that the value given comes back
        // unchanged from the LAME extension.
        target.musicCrc = 0x1234;
        // The change from Info to Xing checked below depends on this, so it is established before
        // the header is made.
        QVERIFY(target.variesInBitrate());
        const QByteArray header = rewrittenInfoFrame(second.headerFrame()->info, target);

        const std::optional<Mp3InfoFrame> info = parseInfoFrame(header);
        QVERIFY(info);
        QCOMPARE(info->kind, Mp3InfoKind::Xing);
        QCOMPARE(qint64(*info->frameCount()), qint64(target.frames.size()));
        QCOMPARE(info->lame->musicCrc, quint16(0x1234));
        QCOMPARE(info->lame->encoderDelay, 576);
        QCOMPARE(info->lame->encoderPadding, 1234);
        QVERIFY(info->lame->tagCrcMatches);
        const QString output = writeOutput(QStringLiteral("joined.mp3"), header,
                                           bytesOf(readFile(secondPath), second.frames()) +
                                               bytesOf(readFile(firstPath), first.frames()));
        const Mp3FrameIndex joined = Mp3FrameIndex::ofFile(output);
        QCOMPARE(qint64(joined.frames().size()), qint64(*info->frameCount()));
        QCOMPARE(joined.headerFrame()->info.kind, Mp3InfoKind::Xing);
        const DecodedAudio decoded = decodeMp3File(output);
        // Half a second in, the first part's second 0 is heard, and at 3.5 seconds its second 3.
        // At 5.5 seconds the sound is second 1 again, as the other part starts about 4 seconds in
        // (5.5 - 4 = 1.5).
        QCOMPARE(StepsSignal::secondAt(decoded, decoded.rate / 2, decoded.rate / 10, 3), 0);
        QCOMPARE(StepsSignal::secondAt(decoded, 7 * decoded.rate / 2, decoded.rate / 10, 3), 3);
        QCOMPARE(StepsSignal::secondAt(decoded, 11 * decoded.rate / 2, decoded.rate / 10, 3), 1);
    }

    // A VBRI frame gets its counts and its table rebuilt for the frames after it, its table's
    // entries keeping their number and width.
    void aVbriFrameIsRewritten()
    {
        const QString lamePath = fixturePath("tone440-cbr128-stereo.mp3");
        const QByteArray file = withVbriFrame(readFile(lamePath), Mp3FrameIndex::ofFile(lamePath));
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(file);
        QVERIFY(index.headerFrame());
        const Mp3HeaderFrame& vbri = *index.headerFrame();
        QCOMPARE(vbri.info.kind, Mp3InfoKind::Vbri);
        // The player's decoder does not know VBRI and plays it as a silent first frame.
        QVERIFY(vbri.playsAsAudio);
        // Because the VBRI frame plays as audio, it is also the first entry of frames(). Frame
        // numbers for the real audio therefore start at 1 below.
        QCOMPARE(vbri.offset, index.frames().front().offset);
        QCOMPARE(vbri.info.vbriDelay, 576);

        // Thirty frames after the VBRI frame itself. Spread over the table's 10 entries, they give
        // the 3 frames per entry expected below.
        const std::vector<Mp3Frame> frames = framesBetween(index, 1, 31);
        const QByteArray header = rewrittenInfoFrame(vbri.info, targetOf(frames));
        const std::optional<Mp3InfoFrame> info = parseInfoFrame(header);
        QVERIFY(info);
        QCOMPARE(info->frameCount(), quint32(30));
        QCOMPARE(qint64(*info->byteCount()), header.size() + bytesOf(file, frames).size());
        const Mp3VbriTable& table = info->vbriTable;
        QCOMPARE(table.entries, 10);
        QCOMPARE(table.entryBytes, 2);
        QCOMPARE(table.framesPerEntry, 3);
        qint64 tableBytes = 0;
        for (int entry = 0; entry < table.entries; ++entry) {
            // A stored entry times the scale is the size in bytes of its group of frames, and it
            // must match exactly. Entry 2, for example, is read 4 bytes into the table and covers
            // frames 7 to 9, the range from 7 up to 10.
            const qint64 value = readBigEndian(header, table.offset + 2 * entry, 2) * table.scale;
            QCOMPARE(value,
                     bytesOf(file, framesBetween(index, 1 + 3 * entry, 4 + 3 * entry)).size());
            tableBytes += value;
        }
        // The entries add up to the audio alone, whereas the byte count checked above includes the
        // header frame.
        QCOMPARE(tableBytes, bytesOf(file, frames).size());
    }

    // A new Xing frame before frames taken from the middle: a silent frame of the frames' own
    // format that the decoder skips as a header, counting the frames after it.
    void aNewXingFrameHeadsAMiddlePart_data()
    {
        QTest::addColumn<QString>("path");
        // The bitrate expected of the new frame itself, whatever the bitrates of the frames it
        // heads.
        QTest::addColumn<int>("bitrateKbps");
        QTest::newRow("MPEG-1, 44.1 kHz, stereo") << steps("steps-vbr-q2.mp3") << 128;
        QTest::newRow("MPEG-2, 22.05 kHz, mono") << steps("steps-mono-22k.mp3") << 64;
        QTest::newRow("LAME VBR") << fixturePath("sweep-vbr-stereo.mp3") << 128;
    }
    void aNewXingFrameHeadsAMiddlePart()
    {
        QFETCH(QString, path);
        QFETCH(int, bitrateKbps);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        // The middle half: of 100 frames, those from 25 up to 75. Neither the start nor the end of
        // the source is in it, so no delay or padding is passed on.
        const size_t from = index.frames().size() / 4;
        const size_t to = index.frames().size() * 3 / 4;
        const std::vector<Mp3Frame> frames = framesBetween(index, from, to);
        const Mp3FrameHeader format = frames.front().header();
        const QByteArray xing = newXingFrame(format, targetOf(frames));

        const Mp3FrameHeader header = *Mp3FrameHeader::at(xing);
        // The size must be the one the frame's own header announces, or a decoder would look for
        // the next frame in the wrong place. At 128 kbps and 44.1 kHz that is 144 * 128000 /
        // 44100, 417 bytes without padding.
        QCOMPARE(xing.size(), header.frameBytes());
        QCOMPARE(header.version(), format.version());
        QCOMPARE(header.layer(), 3);
        QCOMPARE(header.sampleRate(), format.sampleRate());
        QCOMPARE(header.channelMode(), format.channelMode());
        QCOMPARE(header.bitrateKbps(), bitrateKbps);
        QVERIFY(!header.crcProtected());
        const std::optional<Mp3InfoFrame> info = parseInfoFrame(xing);
        QVERIFY(info);
        QCOMPARE(info->kind, Mp3InfoKind::Xing);
        // Without a LAME extension the frame states no delay or padding, so the expected length
        // below is simply frames times samples per frame.
        QVERIFY(!info->lame);
        QCOMPARE(qint64(*info->frameCount()), qint64(to - from));

        const QByteArray audio = bytesOf(readFile(path), frames);
        QCOMPARE(qint64(*info->byteCount()), xing.size() + audio.size());
        const QString output = writeOutput(QStringLiteral("middle.mp3"), xing, audio);
        const Mp3FrameIndex outputIndex = Mp3FrameIndex::ofFile(output);
        QVERIFY(outputIndex.headerFrame());
        // Unlike the VBRI frame above, this one is skipped as a header, so the index must count
        // the audio frames alone.
        QVERIFY(!outputIndex.headerFrame()->playsAsAudio);
        QCOMPARE(qint64(outputIndex.frames().size()), qint64(to - from));
        const DecodedAudio decoded = decodeMp3File(output);
        const qint64 told = qint64(to - from) * index.samplesPerFrame();
        // Layer III frames may draw on bytes of the frames before them, which are cut off here, so
        // the start may not decode in full; two frames of slack allow for that.
        QVERIFY(std::abs(decoded.length() - told) <= 2 * index.samplesPerFrame());
        const qint64 probed = headerDurationSamples(output, decoded.rate);
        if (probed >= 0)
            QVERIFY(std::abs(probed - decoded.length()) <= 2 * index.samplesPerFrame());
    }

    // Only Layer III has Xing frames.
    void noXingFrameForLayerTwo()
    {
        // The second byte, 0xFD, is 111 11 10 1 in bits: the end of the sync word, MPEG-1, Layer
        // II, no CRC. The header is therefore valid, and the refusal below is due to the layer
        // rather than to a failed parse.
        const std::optional<Mp3FrameHeader> layer2 = Mp3FrameHeader::parse(0xFFFD9044);
        QVERIFY(layer2);
        QCOMPARE(layer2->layer(), 2);
        // Refusal is told by an empty byte array, so a caller has to check for that before writing
        // the result.
        QVERIFY(newXingFrame(*layer2, {}).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestHeaderWriter)
#include "test_header_writer.moc"
