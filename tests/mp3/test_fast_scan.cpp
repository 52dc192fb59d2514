// Our own scan against the decoder library's: where ours takes a file, both count the same frames
// at the same offsets and play the same samples; where it cannot be sure, it leaves the file to
// the library.
#include "FuzzTargets.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "VbriFrame.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FastScan.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3StreamScan.h"

#include <QTest>

namespace {

// Silent frames of MPEG-2.5 Layer III, 11025 Hz, 64 kbit/s, mono: 417 bytes each.
QByteArray mpeg25Frames(int count)
{
    QByteArray frame(417, '\0');
    frame.replace(0, 4, QByteArray("\xFF\xE3\x80\xC0", 4));
    return frame.repeated(count);
}

// The file without its last frames, cut where a frame starts: its Info frame counts more frames
// than it holds.
QByteArray withoutLastFrames(const QString& path, int dropped)
{
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
    return readFile(path).left(index.frames()[index.frames().size() - size_t(dropped)].offset);
}

// The file with the padding its LAME extension tells set to padding, the tag CRC made right.
QByteArray withLamePadding(const QString& path, int padding)
{
    QByteArray file = readFile(path);
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
    const Mp3HeaderFrame& header = *index.headerFrame();
    const int lameAt = int(header.offset) + header.info.lame->offset;
    const quint32 delayPadding =
        readBigEndian(file, lameAt + Mp3LameExtension::delayPaddingAt, 3) & ~0xFFFu;
    writeBigEndian(file, lameAt + Mp3LameExtension::delayPaddingAt, 3,
                   delayPadding | quint32(padding));
    const QByteArrayView frame =
        QByteArrayView(file).sliced(header.offset, header.info.bytes.size());
    writeBigEndian(file, lameAt + Mp3LameExtension::tagCrcAt, 2,
                   lameTagCrc(frame, header.info.lame->offset, header.info.lame->crcSpan));
    return file;
}

} // namespace

class TestFastScan : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTheLibraryToTheSample_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("taken");
        const auto fixture = [](const char* name) { return readFile(fixturePath(name)); };
        QTest::newRow("CBR with an Info frame") << fixture("tone440-cbr128-stereo.mp3") << true;
        QTest::newRow("CBR frames only") << fixture("tone440-cbr128-frames-only.mp3") << true;
        QTest::newRow("VBR with Xing and LAME") << fixture("sweep-vbr-stereo.mp3") << true;
        // The decoder trims its own delay at the end when the encoder's padding is shorter.
        for (const int padding : {0, 100, 528, 529, 530})
            QTest::addRow("LAME padding %d", padding)
                << withLamePadding(fixturePath("tone440-cbr128-stereo.mp3"), padding) << true;
        QTest::newRow("VBR LAME -V 2") << fixture("steps/steps-vbr-q2.mp3") << true;
        QTest::newRow("MPEG-2 mono") << fixture("tone1k-mono-22k.mp3") << true;
        QTest::newRow("MPEG-2 mono, steps") << fixture("steps/steps-mono-22k.mp3") << true;
        QTest::newRow("MPEG-2.5") << mpeg25Frames(40) << true;
        QTest::newRow("ID3v2 tag") << fixture("tone440-id3v2.mp3") << true;
        QTest::newRow("cover picture") << fixture("steps/steps-cover-cbr128.mp3") << true;
        QTest::newRow("ID3v1 tag") << fixture("steps/steps-id3v1.mp3") << true;
        QTest::newRow("VBRI frame")
            << withVbriFrame(fixture("tone440-cbr128-stereo.mp3"),
                             Mp3FrameIndex::ofFile(fixturePath("tone440-cbr128-stereo.mp3")))
            << true;
        QTest::newRow("Info frame counting more than the file holds")
            << withoutLastFrames(fixturePath("tone440-cbr128-stereo.mp3"), 5) << true;
        // Left to the library.
        QTest::newRow("last frame cut short") << fixture("tone440-truncated.mp3") << false;
        QTest::newRow("junk before the frames")
            << QByteArray(100, 'x') + fixture("tone440-cbr128-frames-only.mp3") << false;
        QTest::newRow("too few frames") << mpeg25Frames(3) << false;
    }

    void agreesWithTheLibraryToTheSample()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, taken);
        ByteWindow window{QByteArrayView(file)};
        const std::optional<Mp3FastScan> fast = fastScanMp3Stream(window, findMp3Tags(window));
        QCOMPARE(fast.has_value(), taken);
        if (!taken)
            return;
        const std::optional<Mp3StreamScan> library = scanMp3Stream(window);
        QVERIFY(library);
        QCOMPARE(qint64(fast->frames.size()), library->frameCount);
        QCOMPARE(fast->lengthSamples, library->lengthSamples);
        QCOMPARE(fast->sampleRate, library->sampleRate);
        // Every offset, where the clock starts, and the scans stopped early.
        const QString fault = fuzzFastScan(file);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Stopped after a time, the scan has read a prefix of the file's frames, up to the frame
    // after the one holding that time, and places that time as the whole scan does.
    void aScanUpToATimeReadsAPrefix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<bool>("stopsEarly");
        const QString cbr = fixturePath("tone440-cbr128-stereo.mp3");
        const QString vbr = fixturePath("steps/steps-vbr-q2.mp3");
        QTest::newRow("CBR, 1 s") << cbr << qint64(1000) << true;
        QTest::newRow("VBR, 1.5 s") << vbr << qint64(1500) << true;
        QTest::newRow("VBR, the last ms") << vbr << qint64(3999) << false;
        QTest::newRow("CBR, beyond the end") << cbr << qint64(60000) << false;
    }

    void aScanUpToATimeReadsAPrefix()
    {
        QFETCH(QString, path);
        QFETCH(qint64, ms);
        QFETCH(bool, stopsEarly);
        const Mp3FrameIndex whole = Mp3FrameIndex::ofFile(path);
        const Mp3FrameIndex upTo = Mp3FrameIndex::ofFileUpTo(path, ms);
        QVERIFY(upTo.isMp3());
        QCOMPARE(upTo.isComplete(), !stopsEarly);
        QCOMPARE(upTo.frames().size() < whole.frames().size(), stopsEarly);
        QCOMPARE(upTo.skippedSamples(), whole.skippedSamples());
        QCOMPARE(upTo.tags().trailing, whole.tags().trailing);
        QCOMPARE(upTo.headerFrame().has_value(), whole.headerFrame().has_value());
        if (ms < whole.lengthMs())
            QCOMPARE(upTo.byteAtMs(ms), whole.byteAtMs(ms));
        for (size_t k = 0; k < upTo.frames().size(); ++k)
            QCOMPARE(upTo.frames()[k].offset, whole.frames()[k].offset);
    }
};

QTEST_GUILESS_MAIN(TestFastScan)
#include "test_fast_scan.moc"
