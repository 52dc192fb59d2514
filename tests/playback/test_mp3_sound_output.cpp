// What reaches the device, caught by SDL's disk driver, which writes every buffer to a file in
// real time.
#include "Mp3Fixtures.h"
#include "playback/Mp3Decoder.h"
#include "playback/cMCI.h"
#include "base/LenientNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

// Runs a helper that may fail a check, and stops the test there when it did.
#define QVERIFY_TEST_PASSES(call)                                                                  \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

constexpr int playTimeoutMs = 3000;
const QString cbrTone = QStringLiteral("tone440-cbr128-stereo.mp3");

using Samples = std::vector<std::int16_t>;

qint64 number(const QString& reply)
{
    return qint64(leadingNumber(reply));
}

Samples readSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    Samples samples(size_t(bytes.size()) / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
    return samples;
}

// The whole file decoded front to back, without a single seek.
Samples decodeWhole(const QString& path)
{
    MediaStatus status = MediaStatus::Ok;
    auto decoder = Mp3Decoder::open(path, status);
    Samples all;
    if (!decoder)
        return all;
    std::vector<std::int16_t> buffer(4096 * size_t(decoder->channels()));
    while (int frames = decoder->read(buffer.data(), 4096))
        all.insert(all.end(), buffer.begin(), buffer.begin() + frames * decoder->channels());
    return all;
}

// Left channel frequency from its rising zero crossings.
double frequencyOf(const Samples& stereo, int rate)
{
    int crossings = 0;
    size_t first = 0;
    size_t last = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) {
        if (stereo[i - 2] < 0 && stereo[i] >= 0) {
            if (crossings++ == 0)
                first = i / 2;
            last = i / 2;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * double(rate) / double(last - first);
}

int peakOf(const Samples& samples)
{
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

} // namespace

class TestMp3SoundOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_output;

    // Plays the fixture from `from` to its end; out gets every sample the device got.
    void playOut(qint64 from, int volume, Samples& out)
    {
        cMCI channel;
        channel.SetVolume(qint16(volume));
        channel.setFileName(fixturePath(cbrTone));
        channel.OpenMCI();
        channel.Play(float(from));
        QTRY_COMPARE_WITH_TIMEOUT(channel.Mode().trimmed(), QStringLiteral("stopped"),
                                  playTimeoutMs);
        QCOMPARE(channel.Position(), channel.Length());
        channel.CloseMCI(); // closes the device, which flushes its file
        out = readSamples(m_output);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_output = m_dir.filePath("device.raw");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output));
    }

    void toneComesOutAt440Hz()
    {
        Samples out;
        QVERIFY_TEST_PASSES(playOut(2000, 1000, out));
        QVERIFY(peakOf(out) > 10000);
        QVERIFY2(std::abs(frequencyOf(out, 44100) - 440.0) < 2.0,
                 qPrintable(QString::number(frequencyOf(out, 44100))));
    }

    // The device gets exactly the samples that a decode from the start has there: the first
    // one at the sought millisecond, rounded up to a whole sample, the last one the file's last.
    void playFromLandsOnTheExactSample_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::newRow("frame boundary") << qint64(0) + 1990;
        QTest::newRow("inside a frame") << qint64(2111);
        QTest::newRow("a third of a sample in") << qint64(2347);
    }
    void playFromLandsOnTheExactSample()
    {
        QFETCH(qint64, from);
        const Samples reference = decodeWhole(fixturePath(cbrTone));
        QCOMPARE(qint64(reference.size()), mp3Fixture(cbrTone).samples * 2);
        const size_t start = size_t((from * 44100 + 999) / 1000) * 2;
        const Samples expected(reference.begin() + qsizetype(start), reference.end());

        Samples out;
        QVERIFY_TEST_PASSES(playOut(from, 1000, out));
        auto found = std::search(out.begin(), out.end(), expected.begin(), expected.end());
        QVERIFY2(found != out.end(), "the device never got the expected run of samples");
        QVERIFY(std::all_of(out.begin(), found, [](std::int16_t s) { return s == 0; }));
        QVERIFY(std::all_of(found + qsizetype(expected.size()), out.end(),
                            [](std::int16_t s) { return s == 0; }));
    }

    void volumeZeroIsSilence()
    {
        Samples out;
        QVERIFY_TEST_PASSES(playOut(2100, 0, out));
        QVERIFY(out.size() >= 400 * 44100 / 1000 * 2);
        QCOMPARE(peakOf(out), 0);
    }

    void halfVolumeHalvesTheLoudness()
    {
        Samples full;
        QVERIFY_TEST_PASSES(playOut(2100, 1000, full));
        Samples half;
        QVERIFY_TEST_PASSES(playOut(2100, 500, half));
        QVERIFY2(std::abs(peakOf(half) * 2 - peakOf(full)) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(peakOf(half)).arg(peakOf(full))));
    }

    void volumeChangesWhilePlaying()
    {
        cMCI channel;
        channel.SetVolume(1000);
        channel.setFileName(fixturePath(cbrTone));
        channel.OpenMCI();
        channel.Play(1800);
        QTRY_VERIFY_WITH_TIMEOUT(number(channel.Position()) > 2000, playTimeoutMs);
        channel.SetVolume(0);
        const qint64 mutedFrom = number(channel.Position());
        QTRY_COMPARE_WITH_TIMEOUT(channel.Mode().trimmed(), QStringLiteral("stopped"),
                                  playTimeoutMs);
        channel.CloseMCI();
        const Samples out = readSamples(m_output);
        QVERIFY(peakOf(out) > 10000);
        // The last 2500 - mutedFrom ms are silent, less one device buffer (2048 frames, 46 ms)
        // that the callback may have been filling at the old volume when the position was read.
        const size_t silentFrames = size_t((2500 - mutedFrom - 50) * 44100 / 1000);
        QVERIFY(silentFrames > 4410);
        const Samples tail(out.end() - qsizetype(silentFrames * 2), out.end());
        QCOMPARE(peakOf(tail), 0);
        channel.SetVolume(1000);
    }
};

QTEST_GUILESS_MAIN(TestMp3SoundOutput)
#include "test_mp3_sound_output.moc"
