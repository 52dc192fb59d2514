// The frame index against what the player's decoder plays: the same frames, on the same clock.
#include "DecodedAudio.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "SpecialFiles.h"
#include "StepsSignal.h"
#include "SurgeryErrorOf.h"
#include "TagBytes.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FrameIndex.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// A frame decoded without the frames before it may lack the bits it borrows from them (up to 511
// bytes back) and the overlap of the one before; from this many frames on the decoder has caught
// up with a decode of the whole file.
constexpr qint64 catchUpFrames = 8;

struct FixtureFile
{
    QString name;
    QString path;
};

QList<FixtureFile> allMp3Fixtures()
{
    QList<FixtureFile> files;
    for (const Mp3Fixture& fixture : mp3Fixtures())
        files.append({fixture.name, fixture.path});
    for (const Mp3Fixture& fixture : stepsFixtures())
        files.append({fixture.name, fixture.path});
    return files;
}

// The largest difference between the samples of a, from aFrom on, and those of b, from bFrom on.
int largestDifference(const DecodedAudio& a, qint64 aFrom, const DecodedAudio& b, qint64 bFrom,
                      qint64 count)
{
    int largest = 0;
    for (qint64 n = 0; n < count * a.channels; ++n)
        largest = std::max(largest, std::abs(a.samples[size_t(aFrom * a.channels + n)] -
                                             b.samples[size_t(bFrom * b.channels + n)]));
    return largest;
}

} // namespace

class TestFrameIndex : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static void addFixtureRows()
    {
        QTest::addColumn<QString>("path");
        const QList<FixtureFile> files = allMp3Fixtures();
        QVERIFY(files.size() >= 11);
        for (const FixtureFile& file : files)
            QTest::newRow(qPrintable(file.name)) << file.path;
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // The length and every frame's start, to the sample: the audio decoded from a frame's first
    // byte on is the audio the player plays from that frame's start time on.
    void framesStartWhereThePlayerPlaysThem_data() { addFixtureRows(); }
    void framesStartWhereThePlayerPlaysThem()
    {
        QFETCH(QString, path);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const DecodedAudio whole = decodeMp3File(path);
        QVERIFY(index.isMp3());
        QCOMPARE(index.sampleRate(), whole.rate);
        QCOMPARE(index.lengthSamples(), whole.length());

        const QByteArray bytes = readFile(path);
        const qsizetype frames = qsizetype(index.frames().size());
        const qint64 perFrame = index.samplesPerFrame();
        const qint64 compared = 1000;
        int checked = 0;
        for (const qsizetype k :
             {qsizetype(1), qsizetype(2), frames / 3, frames / 2, frames - 20}) {
            const qint64 start = qint64(k) * perFrame - index.skippedSamples();
            if (start < 0 || start + (catchUpFrames + 1) * perFrame + compared > whole.length())
                continue;
            QCOMPARE(index.frameStartSample(k), start);
            const DecodedAudio fromFrame = decodeMp3(bytes.mid(index.frames()[size_t(k)].offset));
            const qint64 from = catchUpFrames * perFrame;
            // Started at another frame, the filter bank may round a sample the other way.
            QVERIFY(fromFrame.length() >= from + compared);
            QVERIFY2(largestDifference(fromFrame, from, whole, start + from, compared) <= 1,
                     qPrintable(
                         QStringLiteral("frame %1 does not start at sample %2").arg(k).arg(start)));
            // One sample off would show: the tone changes faster than that.
            QVERIFY(largestDifference(fromFrame, from, whole, start + from + 1, compared) > 100);
            ++checked;
        }
        QVERIFY(checked >= 2);
    }

    // Frame k holds the samples from its start up to the next frame's start; times become samples
    // as the player turns them.
    void aTimeMapsToTheFrameThatHoldsIt_data() { addFixtureRows(); }
    void aTimeMapsToTheFrameThatHoldsIt()
    {
        QFETCH(QString, path);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const qsizetype frames = qsizetype(index.frames().size());
        for (qint64 ms = 1; ms < index.lengthMs(); ms += 97) {
            const qint64 sample = (ms * index.sampleRate() + 999) / 1000;
            const qsizetype k = index.frameAtMs(ms);
            QVERIFY(k >= 0 && k < frames);
            QVERIFY(index.frameStartSample(k) <= sample);
            if (k + 1 < frames)
                QVERIFY(index.frameStartSample(k + 1) > sample);
            QCOMPARE(index.byteAtMs(ms), index.frames()[size_t(k)].offset);
        }
        QCOMPARE(index.byteAtMs(0), 0);
        QCOMPARE(index.byteAtMs(index.lengthMs()), index.fileSize());
    }

    // Decoded from the byte of a whole second on, the audio holds that second from within one
    // frame on.
    void aSecondsByteStartsItsAudio_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("lastSecond");
        for (const Mp3Fixture& fixture : stepsFixtures())
            QTest::newRow(qPrintable(fixture.name))
                << fixture.path << int(fixture.samples / fixture.rate) - 1;
    }
    void aSecondsByteStartsItsAudio()
    {
        QFETCH(QString, path);
        QFETCH(int, lastSecond);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const QByteArray bytes = readFile(path);
        const qint64 perFrame = index.samplesPerFrame();
        for (int second = 1; second <= lastSecond; ++second) {
            const qint64 byte = index.byteAtMs(second * 1000);
            const qsizetype k = index.frameAtMs(second * 1000);
            const DecodedAudio audio = decodeMp3(bytes.mid(byte));
            // Where the second starts in the audio decoded from its frame on.
            const qint64 secondAt = qint64(second) * index.sampleRate() - index.frameStartSample(k);
            QVERIFY(secondAt >= 0 && secondAt < perFrame);
            const qint64 stretch = index.sampleRate() / 10;
            QCOMPARE(StepsSignal::secondAt(audio, secondAt + 2 * perFrame, stretch, lastSecond),
                     second);
            QCOMPARE(StepsSignal::secondAt(audio, audio.length() - stretch, stretch, lastSecond),
                     lastSecond);
        }
    }

    // Two minutes of variable bitrate behind a picture of half a megabyte: the bytes from the
    // frame of 60 s up to the frame of 70 s decode to ten seconds that start with second 60.
    void aMarkInALongVbrFileWithACover()
    {
        const QString path = makeStepsMp3(m_dir.path(), QStringLiteral("long.mp3"), 120, 44100, 2,
                                          {QStringLiteral("-q:a"), QStringLiteral("2")}, 500);
        if (path.isEmpty())
            QFAIL("ffmpeg is not installed: scripts/install-deps installs it");
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        QVERIFY(index.isMp3());
        QVERIFY(index.tags().leading.front().size > 450 * 1024);
        // Read from the disk a stretch at a time, the file gives the index its bytes give.
        const Mp3FrameIndex fromBytes = Mp3FrameIndex::ofBytes(readFile(path));
        QVERIFY(index.fileSize() > ByteWindow::stretch);
        QCOMPARE(index.tags().leading, fromBytes.tags().leading);
        QCOMPARE(index.headerFrame()->info.bytes, fromBytes.headerFrame()->info.bytes);
        QCOMPARE(index.frames().size(), fromBytes.frames().size());
        QVERIFY(std::equal(index.frames().begin(), index.frames().end(), fromBytes.frames().begin(),
                           [](const Mp3Frame& a, const Mp3Frame& b) {
                               return a.offset == b.offset && a.headerWord == b.headerWord;
                           }));
        const qint64 start = index.byteAtMs(60000);
        const qint64 end = index.byteAtMs(70000);
        const DecodedAudio cut = decodeMp3(readFile(path).mid(start, end - start));
        const qint64 frameSamples = index.samplesPerFrame();
        QVERIFY(std::abs(cut.length() - 10 * cut.rate) <= frameSamples);
        QCOMPARE(StepsSignal::secondAt(cut, 2 * frameSamples, cut.rate / 10, 119), 60);
        QCOMPARE(StepsSignal::secondAt(cut, cut.length() - cut.rate / 10, cut.rate / 10, 119), 69);
    }

    // The tags and the header frame, by their own fields; the frames fill the bytes between.
    void tagsAndHeaderFrameAreKnown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("leadingTags");
        QTest::addColumn<QList<Mp3TagKind>>("trailingTags");
        QTest::addColumn<Mp3InfoKind>("headerKind");
        const auto steps = [](const char* name) {
            return fixturePath(QStringLiteral("steps/") + QLatin1String(name));
        };
        QTest::newRow("CBR") << steps("steps-cbr128.mp3") << 1 << QList<Mp3TagKind>{}
                             << Mp3InfoKind::Info;
        QTest::newRow("VBR") << steps("steps-vbr-q2.mp3") << 1 << QList<Mp3TagKind>{}
                             << Mp3InfoKind::Xing;
        QTest::newRow("mono 22.05 kHz")
            << steps("steps-mono-22k.mp3") << 1 << QList<Mp3TagKind>{} << Mp3InfoKind::Info;
        QTest::newRow("ID3v1") << steps("steps-id3v1.mp3") << 1
                               << QList<Mp3TagKind>{Mp3TagKind::Id3v1} << Mp3InfoKind::Info;
        QTest::newRow("cover picture")
            << steps("steps-cover-cbr128.mp3") << 1 << QList<Mp3TagKind>{} << Mp3InfoKind::Info;
        QTest::newRow("LAME CBR, no tag") << fixturePath("tone440-cbr128-stereo.mp3") << 0
                                          << QList<Mp3TagKind>{} << Mp3InfoKind::Info;
        QTest::newRow("LAME VBR, no tag")
            << fixturePath("sweep-vbr-stereo.mp3") << 0 << QList<Mp3TagKind>{} << Mp3InfoKind::Xing;
        QTest::newRow("LAME ID3v2 with padding")
            << fixturePath("tone440-id3v2.mp3") << 1 << QList<Mp3TagKind>{} << Mp3InfoKind::Info;
    }
    void tagsAndHeaderFrameAreKnown()
    {
        QFETCH(QString, path);
        QFETCH(int, leadingTags);
        QFETCH(QList<Mp3TagKind>, trailingTags);
        QFETCH(Mp3InfoKind, headerKind);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const Mp3TagLayout& tags = index.tags();
        QCOMPARE(tags.leading.size(), leadingTags);
        if (leadingTags)
            QCOMPARE(tags.leading.front().offset, 0);
        QList<Mp3TagKind> trailing;
        for (const Mp3Tag& tag : tags.trailing)
            trailing.append(tag.kind);
        QCOMPARE(trailing, trailingTags);
        QCOMPARE(tags.trailing.isEmpty() ? index.fileSize() : tags.trailing.back().end(),
                 index.fileSize());

        QVERIFY(index.headerFrame());
        const Mp3HeaderFrame& header = *index.headerFrame();
        QCOMPARE(header.info.kind, headerKind);
        QVERIFY(!header.playsAsAudio);
        QVERIFY(header.offset >= tags.audioStart);
        QCOMPARE(header.end(), index.frames().front().offset);
        // As encoders count: the audio frames after the header frame, and the bytes from it on.
        QCOMPARE(qint64(header.info.frameCount().value()), qint64(index.frames().size()));
        QCOMPARE(qint64(header.info.byteCount().value()), tags.audioEnd - header.offset);
        QVERIFY(header.info.lame);
        QVERIFY(header.info.lame->tagCrcMatches);
        for (size_t k = 1; k < index.frames().size(); ++k)
            QCOMPARE(index.frames()[k].offset, index.frames()[k - 1].end());
    }

    // A picture inside the tag holds bytes that look like frames: none of them is taken for one.
    void aCoverPictureIsNoAudio()
    {
        const QString path = fixturePath(QStringLiteral("steps/steps-cover-cbr128.mp3"));
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const Mp3Tag& tag = index.tags().leading.front();
        QVERIFY(tag.size > 200 * 1024);
        QCOMPARE(index.tags().audioStart, tag.end());
        QVERIFY(index.frames().front().offset > tag.end());
        QCOMPARE(index.byteAtMs(1000), index.frames()[size_t(index.frameAtMs(1000))].offset);
        QVERIFY(index.byteAtMs(1000) > tag.end());
    }

    // Every tag players know is known by its size, wherever it may stand, alone and together in
    // their usual orders.
    void tagsAroundTheAudio_data()
    {
        QTest::addColumn<QList<TagSample>>("leading");
        QTest::addColumn<QList<TagSample>>("trailing");
        using T = TagSample;
        const QList<std::pair<const char*, QList<TagSample>>> leading{
            {"ID3v2.4 with footer", {T::Id3v2WithFooter}},
            {"ID3v2.3", {T::Id3v2}},
            {"two ID3v2", {T::Id3v2, T::Id3v2WithFooter}},
            {"three ID3v2", {T::Id3v2WithFooter, T::Id3v2, T::Id3v2}}};
        for (const auto& [name, tags] : leading)
            QTest::newRow(name) << tags << QList<TagSample>{};
        const QList<std::pair<const char*, QList<TagSample>>> trailing{
            {"ID3v1", {T::Id3v1}},
            {"enhanced ID3v1", {T::Id3v1Enhanced, T::Id3v1}},
            {"APE alone", {T::ApeWithHeader}},
            {"APE without header", {T::ApeWithoutHeader}},
            {"APE, ID3v1", {T::ApeWithHeader, T::Id3v1}},
            {"APE without header, enhanced ID3v1",
             {T::ApeWithoutHeader, T::Id3v1Enhanced, T::Id3v1}},
            {"Lyrics3 v1, ID3v1", {T::Lyrics3v1, T::Id3v1}},
            {"Lyrics3 v2 alone", {T::Lyrics3v2}},
            {"Lyrics3, APE, ID3v1", {T::Lyrics3v2, T::ApeWithHeader, T::Id3v1}},
            {"APE, Lyrics3", {T::ApeWithHeader, T::Lyrics3v2}},
            {"ID3v2 at the end", {T::Id3v2WithFooter}},
            {"APE, ID3v2 at the end", {T::ApeWithHeader, T::Id3v2WithFooter}},
            {"ID3v2 at the end, ID3v1", {T::Id3v2WithFooter, T::Id3v1}},
            {"ID3v2 at the end, APE, Lyrics3, enhanced ID3v1",
             {T::Id3v2WithFooter, T::ApeWithoutHeader, T::Lyrics3v2, T::Id3v1Enhanced, T::Id3v1}}};
        for (const auto& [name, tags] : trailing)
            QTest::newRow(name) << QList<TagSample>{} << tags;
        QTest::newRow("ID3v2 at both ends, APE, ID3v1")
            << QList{T::Id3v2} << QList{T::ApeWithHeader, T::Id3v2WithFooter, T::Id3v1};
    }
    void tagsAroundTheAudio()
    {
        QFETCH(QList<TagSample>, leading);
        QFETCH(QList<TagSample>, trailing);
        const QByteArray audio = readFile(fixturePath("tone440-cbr128-frames-only.mp3"));
        QByteArray file;
        QList<Mp3Tag> expected;
        int made = 0;
        for (const QList<TagSample>* side : {&leading, &trailing}) {
            if (side == &trailing)
                file += audio;
            for (TagSample sample : *side) {
                const QByteArray tag = tagSampleBytes(sample, ++made);
                expected.append({kindOf(sample), file.size(), tag.size()});
                file += tag;
            }
        }
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(file);
        QCOMPARE(index.tags().leading + index.tags().trailing, expected);
        const qint64 audioStart = leading.isEmpty() ? 0 : expected[leading.size() - 1].end();
        QCOMPARE(index.tags().audioStart, audioStart);
        QCOMPARE(index.tags().audioEnd, audioStart + audio.size());
        QVERIFY(index.isMp3());
        QCOMPARE(index.frames().front().offset, audioStart);
        QCOMPARE(index.frames().back().end(), audioStart + audio.size());
        QCOMPARE(index.lengthSamples(), Mp3FrameIndex::ofBytes(audio).lengthSamples());
    }

    // Frames from the first to the end of the audio, however few, or a run of frames that covers
    // nearly all the bytes outside the tags make an MP3 file; everything else is data, with no
    // frames, whatever frames it may hold by chance.
    void whatCountsAsMp3_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mp3");
        const QByteArray tone = readFile(fixturePath("tone440-cbr128-stereo.mp3"));
        const QByteArray frames = readFile(fixturePath("tone440-cbr128-frames-only.mp3"));
        const std::vector<Mp3Frame> framesIndex = Mp3FrameIndex::ofBytes(frames).frames();
        // The first n frames, a zero byte after every nth.
        const auto firstFrames = [&](size_t n) { return frames.left(framesIndex[n].offset); };
        const auto brokenAfterEvery = [&](size_t n) {
            QByteArray broken;
            for (size_t k = 0; k < framesIndex.size(); ++k)
                broken += frames.mid(framesIndex[k].offset, framesIndex[k].size) +
                          ((k + 1) % n ? "" : QByteArray(1, '\0'));
            return broken;
        };
        QByteArray random(4 << 20, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);

        QTest::newRow("random bytes") << random << false;
        QTest::newRow("pattern bytes") << patternBytes(3 << 20) << false;
        QTest::newRow("zeros") << QByteArray(1 << 20, '\0') << false;
        QTest::newRow("text") << QByteArray("not a sound\n").repeated(1000) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("an ID3v2 tag before random bytes")
            << tagSampleBytes(TagSample::Id3v2WithFooter, 1) + random.left(100000) << false;
        QTest::newRow("sync bytes everywhere") << QByteArray(100000, '\xFF') << false;
        QTest::newRow("an MP3 file") << tone << true;
        // The decoder does not take one frame alone for a stream: the player plays nothing.
        QTest::newRow("1 frame") << firstFrames(1) << false;
        for (const size_t n : {2, 5, 7, 8})
            QTest::addRow("%zu frames", n) << firstFrames(n) << true;
        QTest::newRow("5 frames, the last cut short")
            << firstFrames(5) + frames.mid(framesIndex[5].offset, 100) << true;
        QTest::newRow("5 frames behind zeros") << QByteArray(2000, '\0') + firstFrames(5) << true;
        QTest::newRow("5 frames behind 64 KiB of zeros")
            << QByteArray(64 * 1024, '\0') + firstFrames(5) << false;
        QTest::newRow("5 frames, then random bytes") << firstFrames(5) + random.left(300) << false;
        QTest::newRow("random bytes, then 5 frames")
            << random.left(20000) + firstFrames(5) << false;
        QTest::newRow("5 frames with a junk byte between")
            << firstFrames(2) + QByteArray(1, '\0') +
                   frames.mid(framesIndex[2].offset, framesIndex[5].offset - framesIndex[2].offset)
            << false;
        QTest::newRow("5 frames, tags of most of the bytes")
            << tagSampleBytes(TagSample::Id3v2, 60) + firstFrames(5) +
                   tagSampleBytes(TagSample::ApeWithHeader, 70) +
                   tagSampleBytes(TagSample::Id3v1, 1)
            << true;
        QTest::newRow("an MP3 file, 9 % junk after it")
            << tone + random.left(tone.size() * 9 / 91) << true;
        QTest::newRow("an MP3 file, 12 % junk after it")
            << tone + random.left(tone.size() * 12 / 88) << false;
        QTest::newRow("an MP3 file, 12 % junk before it, a frame header first")
            << frames.left(4) + random.left(tone.size() * 12 / 88) + tone << false;
        QTest::newRow("an MP3 file inside random bytes") << random.left(1 << 20) + tone << false;
        QTest::newRow("frames with a junk byte after every 7th") << brokenAfterEvery(7) << false;
        QTest::newRow("frames with a junk byte after every 8th") << brokenAfterEvery(8) << true;
    }
    void whatCountsAsMp3()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mp3);
        const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(bytes);
        QCOMPARE(index.isMp3(), mp3);
        QCOMPARE(index.fileSize(), bytes.size());
        if (!mp3) {
            QVERIFY(index.frames().empty());
            QVERIFY(!index.headerFrame());
        }
    }

    // The synthetic files of the tests and benchmarks, on disk: large and sparse ones too.
    void syntheticFilesAreData()
    {
        const QString pattern = m_dir.filePath("pattern.bin");
        writeFile(pattern, patternBytes(5 << 20, 3));
        QVERIFY(!Mp3FrameIndex::ofFile(pattern).isMp3());
        const QString sparse = sparseFilesFolder() + QStringLiteral("/varnosk-frame-index.bin");
        makeSparseFile(sparse, qint64(1) << 30);
        writeAt(sparse, 1, readFile(fixturePath("tone440-cbr128-stereo.mp3")));
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(sparse);
        QFile::remove(sparse);
        QVERIFY(!index.isMp3());
        QCOMPARE(index.fileSize(), qint64(1) << 30);
    }

    void onlyARegularFileIsIndexed_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : NotAFile::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void onlyARegularFileIsIndexed()
    {
        QFETCH(QString, kind);
        const NotAFile source(kind, m_dir.filePath("special.mp3"));
        const SurgeryError error = errorOf([&] { Mp3FrameIndex::ofFile(source.path()); });
        QCOMPARE(error.number(), int(SurgeryError::TypeMismatch));
        QCOMPARE(error.description(),
                 QString("Cannot read \"%1\": the path names a folder or a device, not a file.")
                     .arg(source.path()));
    }

    void anUnreadableFileIsAnError()
    {
        const SurgeryError error =
            errorOf([this] { Mp3FrameIndex::ofFile(m_dir.filePath("missing.mp3")); });
        QCOMPARE(error.number(), int(SurgeryError::FileNotFound));
        QVERIFY(error.description().contains(m_dir.filePath("missing.mp3")));
    }
};

QTEST_GUILESS_MAIN(TestFrameIndex)
#include "test_frame_index.moc"
