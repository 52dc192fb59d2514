// The player's decoder and the shared analysis of a file count the same frames and the same
// length, to the sample: the clock and the cuts rest on the analysis, the sound on the decoder.
#include "Mp3Fixtures.h"
#include "StepsSignal.h"
#include "mp3/Mp3Analyses.h"
#include "mp3/Mpg123Stream.h"
#include "playback/BufferedFile.h"
#include "playback/Mp3Decoder.h"

#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <vector>

namespace {

// The frames the player's decoder finds when it reads the whole file, as the player opens it.
qint64 decoderFrameCount(const QString& path)
{
    BufferedFile file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    const std::unique_ptr<Mpg123Stream> stream = Mpg123Stream::open(file);
    if (!stream || !stream->scan())
        return -1;
    return stream->frameCount();
}

// The samples per channel the player's decoder plays from the file's start to its end.
qint64 decodedSamples(const QString& path)
{
    MediaStatus status = MediaStatus::Ok;
    const std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(path, status);
    if (!decoder)
        return -1;
    std::vector<std::int16_t> samples(size_t(4096 * decoder->channels()));
    qint64 total = 0;
    while (const int frames = decoder->read(samples.data(), 4096))
        total += frames;
    return total;
}

} // namespace

class TestAnalysisAgreement : public QObject
{
    Q_OBJECT

private slots:
    void decoderAndAnalysisAgree_data()
    {
        QTest::addColumn<QString>("path");
        const auto add = [](const char* what, const Mp3Fixture& fixture) {
            QVERIFY2(!fixture.name.isEmpty(), what);
            QTest::newRow(what) << fixture.path;
        };
        add("CBR", mp3Fixture("tone440-cbr128-stereo.mp3"));
        add("CBR, frames only", mp3Fixture("tone440-cbr128-frames-only.mp3"));
        add("VBR", mp3Fixture("sweep-vbr-stereo.mp3"));
        add("MPEG-2, mono", mp3Fixture("tone1k-mono-22k.mp3"));
        add("ID3v2 tag", mp3Fixture("tone440-id3v2.mp3"));
        add("truncated", mp3Fixture("tone440-truncated.mp3"));
        for (const Mp3Fixture& fixture : stepsFixtures())
            QTest::newRow(qPrintable(fixture.name)) << fixture.path;
    }

    void decoderAndAnalysisAgree()
    {
        QFETCH(QString, path);
        const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(path);
        const Mp3FrameIndex& index = analysis->index();
        QVERIFY(index.isMp3());

        QCOMPARE(qint64(index.frames().size()), decoderFrameCount(path));
        QCOMPARE(analysis->playLengthSamples(), std::optional<qint64>(index.lengthSamples()));
        QCOMPARE(index.lengthSamples(), decodedSamples(path));
        QCOMPARE(analysis->playLengthMs(), std::optional<qint64>(index.lengthMs()));
        QCOMPARE(analysis->format()->sampleRate(), index.sampleRate());
    }

    // The fixture whose header frame tells more frames than the file holds: the estimate the
    // player starts with is the header's, and the analysis corrects it to what plays.
    void theEstimateGivesWayToTheExactLength()
    {
        const QString path = mp3Fixture("tone440-truncated.mp3").path;
        MediaStatus status = MediaStatus::Ok;
        const std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(path, status);
        QVERIFY(decoder);
        const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(path);
        analysis->index();
        QVERIFY(decoder->estimatedLengthMs() > *analysis->playLengthMs());
        QCOMPARE(decoder->lengthFrames(), *analysis->playLengthSamples());
        QCOMPARE(decoder->lengthFrames(), decodedSamples(path));
    }
};

QTEST_GUILESS_MAIN(TestAnalysisAgreement)
#include "test_analysis_agreement.moc"
