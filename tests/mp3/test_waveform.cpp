// The waveform of a span of a file: each column holds exactly the lowest and highest sample that
// the player's own decode of the whole file plays under it, wherever the span lies, so a burst is
// drawn where the player plays it; columns without audio are flat; a missing file is refused.
#include "DecodedAudio.h"
#include "GeneratedFiles.h"
#include "RunFfmpeg.h"
#include "SurgeryErrorOf.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Waveform.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <thread>

namespace {

constexpr double fileSeconds = 4;
// Each burst is 5 ms of a loud 1 kHz tone over a quiet 440 Hz one: near the start, in the middle
// and near the end of the file.
constexpr double burstSeconds[] = {0.03, 2.0, 3.94};
constexpr double burstLength = 0.005;

struct Encoding
{
    const char* name;
    int rate;
    int channels;
    QStringList options;
};

const Encoding encodings[] = {
    {"MPEG-1 44.1 kHz stereo VBR, LAME header", 44100, 2, {"-q:a", "2"}},
    {"MPEG-1 48 kHz mono, no header frame", 48000, 1, {"-b:a", "96k", "-write_xing", "0"}},
    {"MPEG-2 22.05 kHz mono, LAME header", 22050, 1, {"-b:a", "32k"}},
    {"MPEG-2 24 kHz stereo, no header frame", 24000, 2, {"-b:a", "64k", "-write_xing", "0"}},
};

// A quiet tone with the bursts, on every channel; empty when ffmpeg fails.
QString writeToneWithBursts(const QString& folder, const Encoding& encoding)
{
    QString bursts;
    for (const double at : burstSeconds)
        bursts += QStringLiteral("+between(t\\,%1\\,%2)").arg(at).arg(at + burstLength);
    const QString channel =
        QStringLiteral("0.1*sin(2*PI*440*t)+0.8*sin(2*PI*1000*t)*(0%1)").arg(bursts);
    QStringList layout;
    for (int c = 0; c < encoding.channels; ++c)
        layout << channel;
    const QString path =
        folder + u'/' + QString::fromLatin1(encoding.name) + QStringLiteral(".mp3");
    if (fileExists(path))
        return path;
    if (!runFfmpeg(QStringList{"-f", "lavfi", "-i",
                               QStringLiteral("aevalsrc=%1:s=%2:d=%3")
                                   .arg(layout.join(u'|'))
                                   .arg(encoding.rate)
                                   .arg(fileSeconds),
                               "-c:a", "libmp3lame"} +
                   encoding.options + QStringList{path}))
        return {};
    return path;
}

// The first sample of column c of the span, as decodeWaveform defines it.
qint64 columnStart(qint64 first, qint64 end, int columns, int c)
{
    return first + c * (end - first) / columns;
}

// What each column must hold: the extremes of the decoded samples under it, flat where there
// are none.
std::vector<WaveformColumn> columnsOf(const DecodedAudio& audio, qint64 first, qint64 end,
                                      int columns)
{
    std::vector<WaveformColumn> expected(size_t(columns), WaveformColumn{});
    for (int c = 0; c < columns; ++c) {
        const qint64 from = std::max<qint64>(0, columnStart(first, end, columns, c));
        const qint64 to = std::min(audio.length(), columnStart(first, end, columns, c + 1));
        if (from >= to)
            continue;
        const auto begin = audio.samples.begin() + from * audio.channels;
        const auto [low, high] = std::minmax_element(begin, begin + (to - from) * audio.channels);
        expected[size_t(c)] = {float(*low) / 32768, float(*high) / 32768};
    }
    return expected;
}

float loudness(const WaveformColumn& column)
{
    return std::max(-column.low, column.high);
}

int loudestColumn(const std::vector<WaveformColumn>& columns)
{
    return int(std::max_element(columns.begin(), columns.end(),
                                [](const WaveformColumn& a, const WaveformColumn& b) {
                                    return loudness(a) < loudness(b);
                                }) -
               columns.begin());
}

bool isFlat(const WaveformColumn& column)
{
    return column.low == 0 && column.high == 0;
}

QString describe(const WaveformColumn& column)
{
    return QStringLiteral("(%1, %2)").arg(column.low * 32768).arg(column.high * 32768);
}

// The first column drawn otherwise than the decode has it; empty when there is none.
QString firstDifference(const std::vector<WaveformColumn>& drawn,
                        const std::vector<WaveformColumn>& decoded)
{
    if (drawn.size() != decoded.size())
        return QStringLiteral("%1 columns, not %2").arg(drawn.size()).arg(decoded.size());
    for (size_t c = 0; c < drawn.size(); ++c) {
        if (drawn[c].low != decoded[c].low || drawn[c].high != decoded[c].high)
            return QStringLiteral("column %1: %2, decoded %3")
                .arg(c)
                .arg(describe(drawn[c]), describe(decoded[c]));
    }
    return {};
}

} // namespace

class TestWaveform : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fileOf(const Encoding& encoding) { return writeToneWithBursts(m_dir.path(), encoding); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // One second, in a number of columns that divides neither it nor a frame; a span that starts
    // before 0 seconds ends that far before the end of the file.
    void columnsHoldTheExtremesOfTheDecodeFromTheStart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("burst");
        QTest::addColumn<double>("fromSeconds");
        const QList<std::pair<const char*, double>> spans{
            {"the first second", 0.0},
            {"a second around the middle", burstSeconds[1] - 0.4},
            {"the last second", -1.0}};
        for (const Encoding& encoding : encodings) {
            for (int burst = 0; burst < int(std::size(burstSeconds)); ++burst)
                QTest::addRow("%s, %s", encoding.name, spans[burst].first)
                    << fileOf(encoding) << burst << spans[burst].second;
        }
    }

    void columnsHoldTheExtremesOfTheDecodeFromTheStart()
    {
        QFETCH(QString, path);
        QFETCH(int, burst);
        QFETCH(double, fromSeconds);
        QVERIFY2(!path.isEmpty(), "ffmpeg could not write the file");
        constexpr int columns = 777;
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const DecodedAudio audio = decodeMp3File(path);
        QCOMPARE(audio.length(), index.lengthSamples());
        const qint64 first = qint64(fromSeconds * index.sampleRate()) +
                             (fromSeconds < 0 ? index.lengthSamples() : 0);
        const qint64 end = first + index.sampleRate();

        const std::vector<WaveformColumn> drawn = decodeWaveform(path, index, first, end, columns);
        const QString difference = firstDifference(drawn, columnsOf(audio, first, end, columns));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The burst is drawn where the player plays it, and is the loudest sound there.
        const int loudest = loudestColumn(drawn);
        QVERIFY2(loudness(drawn[size_t(loudest)]) > 0.5,
                 qPrintable(describe(drawn[size_t(loudest)])));
        const auto begin = audio.samples.begin() + first * audio.channels;
        const auto played =
            std::max_element(begin, begin + (end - first) * audio.channels, [](qint16 a, qint16 b) {
                return std::abs(int(a)) < std::abs(int(b));
            });
        const qint64 playedAt = qint64(played - audio.samples.begin()) / audio.channels;
        const int playedColumn = int((playedAt - first) * columns / (end - first));
        QVERIFY2(std::abs(loudest - playedColumn) <= 1,
                 qPrintable(QStringLiteral("burst %1 drawn in column %2, played in column %3")
                                .arg(burst)
                                .arg(loudest)
                                .arg(playedColumn)));
    }

    // The decoder's rounding depends on where it starts: spans that start in each of sixteen
    // frames in a row, a frame and a bit long in a column for each sample, show every sample as
    // the player plays it.
    void spansFromSuccessiveFramesMatchToTheLastBit_data()
    {
        QTest::addColumn<QString>("path");
        for (const Encoding& encoding : encodings)
            QTest::newRow(encoding.name) << fileOf(encoding);
    }

    void spansFromSuccessiveFramesMatchToTheLastBit()
    {
        QFETCH(QString, path);
        QVERIFY2(!path.isEmpty(), "ffmpeg could not write the file");
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const DecodedAudio audio = decodeMp3File(path);
        const int columns = index.samplesPerFrame() * 5 / 4;
        for (qsizetype frame = 30; frame < 46; ++frame) {
            const qint64 first = index.frameStartSample(frame) + 100;
            const qint64 end = first + columns;
            const QString difference =
                firstDifference(decodeWaveform(path, index, first, end, columns),
                                columnsOf(audio, first, end, columns));
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("frame %1, %2").arg(frame).arg(difference)));
        }
    }

    // Columns before the first sample or after the last are flat; the others are drawn from the
    // decode.
    void columnsWithoutAudioAreFlat_data()
    {
        QTest::addColumn<bool>("fromTheEnd");
        QTest::addColumn<qint64>("fromMs");
        QTest::addColumn<qint64>("toMs");
        QTest::newRow("over the end") << true << qint64(-500) << qint64(1500);
        QTest::newRow("wholly past the end") << true << qint64(10) << qint64(1010);
        QTest::newRow("before the start") << false << qint64(-600) << qint64(400);
    }

    void columnsWithoutAudioAreFlat()
    {
        QFETCH(bool, fromTheEnd);
        QFETCH(qint64, fromMs);
        QFETCH(qint64, toMs);
        constexpr int columns = 200;
        for (const Encoding& encoding : {encodings[0], encodings[3]}) {
            const QString path = fileOf(encoding);
            QVERIFY2(!path.isEmpty(), encoding.name);
            const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
            const DecodedAudio audio = decodeMp3File(path);
            const qint64 origin = fromTheEnd ? index.lengthSamples() : 0;
            const qint64 first = origin + fromMs * index.sampleRate() / 1000;
            const qint64 end = origin + toMs * index.sampleRate() / 1000;
            const std::vector<WaveformColumn> drawn =
                decodeWaveform(path, index, first, end, columns);
            const QString difference =
                firstDifference(drawn, columnsOf(audio, first, end, columns));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            for (int c = 0; c < columns; ++c) {
                const bool holdsAudio = columnStart(first, end, columns, c + 1) > 0 &&
                                        columnStart(first, end, columns, c) < index.lengthSamples();
                QVERIFY2(holdsAudio || isFlat(drawn[size_t(c)]),
                         qPrintable(QStringLiteral("%1, column %2: %3")
                                        .arg(QString::fromLatin1(encoding.name))
                                        .arg(c)
                                        .arg(describe(drawn[size_t(c)]))));
            }
        }
    }

    // Spans drawn at once on several threads are drawn as on one.
    void spansDecodedOnSeveralThreadsAtOnce()
    {
        const QString path = fileOf(encodings[0]);
        QVERIFY(!path.isEmpty());
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const auto spanAt = [&](int k) {
            const qint64 first = k * index.lengthSamples() / 5;
            return decodeWaveform(path, index, first, first + index.sampleRate() / 2, 300);
        };
        std::vector<std::vector<WaveformColumn>> alone;
        for (int k = 0; k < 4; ++k)
            alone.push_back(spanAt(k));
        std::vector<std::vector<WaveformColumn>> together(alone.size());
        std::vector<std::thread> threads;
        for (int k = 0; k < 4; ++k)
            threads.emplace_back([&, k] { together[size_t(k)] = spanAt(k); });
        for (std::thread& thread : threads)
            thread.join();
        for (size_t k = 0; k < alone.size(); ++k) {
            for (size_t c = 0; c < alone[k].size(); ++c) {
                QCOMPARE(together[k][c].low, alone[k][c].low);
                QCOMPARE(together[k][c].high, alone[k][c].high);
            }
        }
    }

    void aMissingFileIsRefused()
    {
        const QString path = fileOf(encodings[0]);
        QVERIFY(!path.isEmpty());
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        const QString gone = m_dir.filePath("gone.mp3");
        const SurgeryError error =
            errorOf([&] { decodeWaveform(gone, index, 0, index.sampleRate(), 100); });
        QCOMPARE(error.number(), int(SurgeryError::FileNotFound));
        QCOMPARE(error.description(),
                 QStringLiteral("Cannot read \"%1\": the file does not exist.").arg(gone));
    }
};

QTEST_GUILESS_MAIN(TestWaveform)
#include "test_waveform.moc"
