// A cut reads its source only as far as the frame after the cut's end, and the tags at the file's
// end, whether or not the file has a header frame and whether our own scan or the decoder
// library's reads it; what it writes is what a read of the whole file gives.
#include "GeneratedFiles.h"
#include "MusicLikeMp3.h"
#include "RecordingProgress.h"
#include "TagBytes.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Frames of the next few after the cut's end, and what the library reads ahead: a frame at
// 128 kbit/s is 418 bytes.
constexpr qint64 readMargin = 16 * 1024;
// How far before a tag at the end the tags before it are looked for: an ID3v1 tag, the longest
// of fixed size, is 128 bytes.
constexpr qint64 tagFooterBytes = 128;

QByteArray withoutHeaderFrame(const QByteArray& file)
{
    const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(file);
    const Mp3HeaderFrame& header = *index.headerFrame();
    return file.left(header.offset) + file.mid(header.end());
}

} // namespace

class TestPrefixReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = MusicLike::writeMp3(m_dir.path(), "music.mp3");
        QVERIFY2(!path.isEmpty(), "ffmpeg could not make the music-like file");
        m_music = readFile(path);
        QVERIFY(Mp3FrameIndex::ofBytes(m_music).headerFrame());
    }

    void aCutReadsAPrefix_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        const QByteArray headerless = withoutHeaderFrame(m_music);
        // Junk before the first frame and an APE tag after the last leave the file to the
        // decoder library's scan; the others are read by our own.
        const QList<std::pair<const char*, QByteArray>> files = {
            {"Info frame", m_music},
            {"no header frame", headerless},
        };
        for (const auto& [name, bytes] : files) {
            QTest::addRow("%s, near the start", name) << bytes << 0.0 << 0.5;
            QTest::addRow("%s, in the middle", name) << bytes << 3.2 << 4.1;
        }
    }

    void aCutReadsAPrefix()
    {
        QFETCH(QByteArray, file);
        QFETCH(double, from);
        QFETCH(double, to);
        const QString source = m_dir.filePath("source.mp3");
        writeFile(source, file);
        const qint64 toMs = qint64(to * 1000);

        ByteWindow window{QByteArrayView(file)};
        // The furthest start of a read of the audio; the tags at the end are found by their
        // footers, in the last bytes before each tag found.
        qint64 furthest = 0;
        const qint64 tagsSearched = Mp3FrameIndex::ofBytes(file).tags().audioEnd - tagFooterBytes;
        window.watchReads([&](qint64 at, qint64) {
            if (at < tagsSearched)
                furthest = std::max(furthest, at);
        });
        const Mp3FrameIndex prefix = Mp3FrameIndex::of(window, toMs);
        const Mp3FrameIndex whole = Mp3FrameIndex::ofBytes(file);
        QVERIFY(!prefix.isComplete());
        QVERIFY2(furthest <= whole.byteAtMs(toMs) + readMargin,
                 qPrintable(QStringLiteral("read from %1 for a cut ending at byte %2 of %3")
                                .arg(furthest)
                                .arg(whole.byteAtMs(toMs))
                                .arg(file.size())));
        QCOMPARE(prefix.skippedSamples(), whole.skippedSamples());
        QCOMPARE(prefix.byteAtMs(toMs), whole.byteAtMs(toMs));

        RecordingProgress bar;
        const QString fromPrefix = m_dir.filePath("prefix-cut.mp3");
        const QString fromWhole = m_dir.filePath("whole-cut.mp3");
        CutSeconds(AudioTimes(source, Mp3FrameIndex::ofFileUpTo(source, toMs), 0), fromPrefix, from,
                   to, bar);
        CutSeconds(AudioTimes(source, Mp3FrameIndex::ofFile(source), 0), fromWhole, from, to, bar);
        QCOMPARE(readFile(fromPrefix), readFile(fromWhole));
    }

    // A time beyond the end is found only by reading to the end, which tells the true length.
    void aTimeBeyondTheEndReadsTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no header frame, APE tag")
            << withoutHeaderFrame(m_music) + tagSampleBytes(TagSample::ApeWithHeader, 1);
        QTest::newRow("no header frame, junk before")
            << QByteArray(700, '\x11') + withoutHeaderFrame(m_music);
    }

    void aTimeBeyondTheEndReadsTheWholeFile()
    {
        QFETCH(QByteArray, file);
        ByteWindow window{QByteArrayView(file)};
        const Mp3FrameIndex prefix = Mp3FrameIndex::of(window, 60000);
        const Mp3FrameIndex whole = Mp3FrameIndex::ofBytes(file);
        QVERIFY(prefix.isComplete());
        QCOMPARE(prefix.lengthSamples(), whole.lengthSamples());
        QCOMPARE(prefix.frames().size(), whole.frames().size());
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_music;
};

QTEST_GUILESS_MAIN(TestPrefixReads)
#include "test_prefix_reads.moc"
