// The peak level of each frame that a file's analysis makes: within 3 dB of the peak of the
// player's own decode of that frame, on either channel, readable while it fills in.
#include "DecodedAudio.h"
#include "Mp3Fixtures.h"
#include "MusicLikeMp3.h"
#include "RunFfmpeg.h"
#include "mp3/FrameLevelBlocks.h"
#include "mp3/Mp3Analyses.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fcntl.h>

namespace {

constexpr float allowedDb = 3;

std::unique_ptr<Mp3Analysis> analysisOf(const QString& path)
{
    const int fd = ::open(qPrintable(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<Mp3Analysis>(fd, path, *FileIdentity::of(fd));
}

const std::function<bool()> never = [] { return false; };

// The peak in dBFS of the player's decode over samples [from, to) per channel.
float decodedPeakDb(const DecodedAudio& audio, qint64 from, qint64 to)
{
    const auto begin = audio.samples.begin() + from * audio.channels;
    const auto end = audio.samples.begin() + std::min(to, audio.length()) * audio.channels;
    int peak = 0;
    for (auto sample = begin; sample < end; ++sample)
        peak = std::max(peak, std::abs(int(*sample)));
    if (peak == 0)
        return FrameLevels::floorDb;
    return std::max(FrameLevels::floorDb, float(20 * std::log10(peak / 32768.0)));
}

} // namespace

class TestFrameLevels : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void eachFrameWithinThreeDecibelsOfItsDecodedPeak_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name : {"tone440-cbr128-stereo.mp3", "sweep-vbr-stereo.mp3",
                                 "tone1k-mono-22k.mp3", "tone440-id3v2.mp3"})
            QTest::newRow(name) << mp3Fixture(name).path;
        const QString musicLike = MusicLike::writeMp3(m_dir.path(), "music-like.mp3");
        QVERIFY2(!musicLike.isEmpty(), "ffmpeg could not write the music-like file");
        QTest::newRow("music-like, with silences and one channel alone") << musicLike;
    }

    void eachFrameWithinThreeDecibelsOfItsDecodedPeak()
    {
        QFETCH(QString, path);
        const std::unique_ptr<Mp3Analysis> analysis = analysisOf(path);
        QVERIFY(analysis);
        analysis->makeLevels(never);
        const Mp3FrameIndex& index = analysis->index();
        const std::shared_ptr<const FrameLevels> levels = analysis->levels();
        QCOMPARE(levels->frameCount(), qsizetype(index.frames().size()));
        QVERIFY(levels->complete());

        const DecodedAudio audio = decodeMp3File(path);
        QVERIFY(audio.length() > 0);
        const qsizetype frames = levels->frameCount();
        for (qsizetype k = 0; k < frames; ++k) {
            const qint64 to = k + 1 < frames ? index.frameStartSample(k + 1) : audio.length();
            const float decoded = decodedPeakDb(audio, index.frameStartSample(k), to);
            const float level = levels->peakDb(k);
            QVERIFY2(std::abs(level - decoded) <= allowedDb,
                     qPrintable(QStringLiteral("frame %1: level %2 dBFS, decoded peak %3 dBFS")
                                    .arg(k)
                                    .arg(level)
                                    .arg(decoded)));
        }
    }

    // The silences read as silence, the stretch with sound on the right channel only as sound.
    void silencesAndOneChannelAlone()
    {
        const QString path = MusicLike::writeMp3(m_dir.path(), "music-like silences.mp3");
        QVERIFY2(!path.isEmpty(), "ffmpeg could not write the music-like file");
        const std::unique_ptr<Mp3Analysis> analysis = analysisOf(path);
        analysis->makeLevels(never);
        const Mp3FrameIndex& index = analysis->index();
        const std::shared_ptr<const FrameLevels> levels = analysis->levels();
        const auto frameAt = [&](double seconds) {
            return index.frameAtSample(qint64(seconds * index.sampleRate()));
        };
        for (const MusicLike::Stretch& silence : MusicLike::silences)
            for (qsizetype k = frameAt(silence.from + 0.05); k < frameAt(silence.to - 0.05); ++k)
                QVERIFY2(levels->peakDb(k) <= -50, qPrintable(QString::number(k)));
        for (qsizetype k = frameAt(MusicLike::rightOnly.from + 0.05);
             k < frameAt(MusicLike::rightOnly.to - 0.05); ++k)
            QVERIFY2(levels->peakDb(k) >= -12, qPrintable(QString::number(k)));
    }

    // A job's levels are made a stretch a thread: each stretch starts decoding a few frames early,
    // so every frame's level is the one a decode from the start gives, the frames where the
    // stretches meet too. Two minutes of changing tones in VBR, whose frames borrow bits from the
    // frames before them, make four stretches.
    void levelsMadeOnSeveralThreadsAreThoseMadeOnOne()
    {
        const QString path = m_dir.filePath("two minutes.mp3");
        QVERIFY(runFfmpeg({"-f", "lavfi", "-i",
                           "aevalsrc='0.6*sin(2*PI*440*t)*abs(sin(0.7*t))|"
                           "0.5*sin(2*PI*(300+200*sin(0.1*t))*t)*abs(cos(1.3*t))':d=120:s=44100",
                           "-c:a", "libmp3lame", "-q:a", "5", path}));
        const std::unique_ptr<Mp3Analysis> one = analysisOf(path);
        one->makeLevels(never);
        const std::unique_ptr<Mp3Analysis> four = analysisOf(path);
        four->makeLevels(never, 4);
        QVERIFY(one->levels()->complete());
        QVERIFY(four->levels()->complete());
        QVERIFY(four->levels()->frameCount() >= 4 * 1024);
        const std::vector<float> expected = one->levels()->peaksDb();
        const std::vector<float> made = four->levels()->peaksDb();
        for (size_t k = 0; k < expected.size(); ++k)
            QVERIFY2(made[k] == expected[k], qPrintable(QStringLiteral("frame %1: %2 dBFS, not %3")
                                                            .arg(k)
                                                            .arg(made[k])
                                                            .arg(expected[k])));
    }

    // A reader sees the frames levelled so far; levels stopped half-way go on when asked again.
    void readableWhileTheyFillIn()
    {
        const QString path = mp3Fixture("sweep-vbr-stereo.mp3").path;
        const std::unique_ptr<Mp3Analysis> whole = analysisOf(path);
        whole->makeLevels(never);
        const std::vector<float> all = whole->levels()->peaksDb();

        const std::unique_ptr<Mp3Analysis> analysis = analysisOf(path);
        int asked = 0;
        analysis->makeLevels([&] { return ++asked > 40; });
        const std::shared_ptr<const FrameLevels> levels = analysis->levels();
        QCOMPARE(levels->framesLevelled(), qsizetype(40));
        QVERIFY(!levels->complete());
        QCOMPARE(levels->peaksDb(), std::vector<float>(all.begin(), all.begin() + 40));

        int told = 0;
        analysis->whenLevelsGrow([&] { ++told; });
        analysis->makeLevels(never);
        QVERIFY(told >= 1);
        QVERIFY(levels->complete());
        QCOMPARE(levels->peaksDb(), all);
        // Once they are there, a newcomer is told at once.
        bool toldAtOnce = false;
        analysis->whenLevelsGrow([&] { toldAtOnce = true; });
        QVERIFY(toldAtOnce);
    }

    // The shared set makes the levels on its own, after the index, and counts their memory.
    void theSharedSetMakesTheLevels()
    {
        Mp3Analyses analyses;
        const std::shared_ptr<Mp3Analysis> analysis =
            analyses.of(mp3Fixture("tone440-cbr128-stereo.mp3").path);
        std::atomic<bool> ended = false;
        analysis->whenLevelsGrow([&] {
            if (analysis->levels()->complete())
                ended = true;
        });
        QTRY_VERIFY(ended);
        const qsizetype frames = analysis->levels()->frameCount();
        QVERIFY(frames > 0);
        QVERIFY(analysis->bytesHeld() >=
                qint64(analysis->index().frames().size() * sizeof(Mp3Frame)) + frames);
        QVERIFY(analysis->levels()->peakDb(frames / 2) > -12);
    }

    void levelsInHalfDecibelSteps_data()
    {
        QTest::addColumn<int>("peak");
        QTest::addColumn<float>("db");
        QTest::newRow("full scale") << 32768 << 0.0f;
        QTest::newRow("half") << 16384 << -6.0f;
        QTest::newRow("one step of 16 bits") << 1 << -90.5f;
        QTest::newRow("digital silence") << 0 << FrameLevels::floorDb;
    }

    void levelsInHalfDecibelSteps()
    {
        QFETCH(int, peak);
        QFETCH(float, db);
        FrameLevels levels(1);
        levels.setPeak(0, peak);
        levels.publish(1);
        QCOMPARE(levels.peakDb(0), db);
    }

    // Summed up by blocks, a range reads as it does frame by frame, to the bit: within a block,
    // across blocks, ragged at both ends, and past the frames levelled so far.
    void blocksSumUpAsFramesDo_data()
    {
        QTest::addColumn<qsizetype>("first");
        QTest::addColumn<qsizetype>("end");
        QTest::newRow("within a block") << qsizetype(10) << qsizetype(200);
        QTest::newRow("one whole block") << qsizetype(64) << qsizetype(128);
        QTest::newRow("ragged ends") << qsizetype(100) << qsizetype(3000);
        QTest::newRow("the whole file") << qsizetype(0) << qsizetype(5000);
        QTest::newRow("past the frames levelled") << qsizetype(3500) << qsizetype(4900);
        QTest::newRow("empty") << qsizetype(700) << qsizetype(700);
    }

    void blocksSumUpAsFramesDo()
    {
        QFETCH(qsizetype, first);
        QFETCH(qsizetype, end);
        const auto levels = std::make_shared<FrameLevels>(5000);
        quint32 seed = 7;
        for (qsizetype k = 0; k < 4000; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // Silence now and then, and peaks from a whisper to full scale.
            levels->setPeak(k, seed % 13 == 0 ? 0 : int(seed >> 17));
        }
        levels->publish(4000);
        FrameLevelBlocks blocks(levels, -60);
        blocks.catchUp();
        const FrameLevels::Summary byFrames = levels->summary(first, end, -60);
        const FrameLevels::Summary byBlocks = blocks.summary(first, end);
        QCOMPARE(byBlocks.loudestDb, byFrames.loudestDb);
        QCOMPARE(byBlocks.meanDb, byFrames.meanDb);
    }
};

QTEST_GUILESS_MAIN(TestFrameLevels)
#include "test_frame_levels.moc"
