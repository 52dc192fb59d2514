// Whatever audio driver is asked for, files play; with no device to be had, each on a silent
// output whose clock runs in real time, with one line on stderr, once, saying why. The device is
// tried again for every file. Built once per driver that opens no device (FALLBACK_AUDIO_DRIVER);
// the device that opens later is SDL's disk driver, which writes what it gets to a file.
#include "CapturedOutput.h"
#include "Mp3Fixtures.h"
#include "base/LenientNumber.h"
#include "playback/cMCI.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int playTimeoutMs = 3000;
const QString cbrTone = QStringLiteral("tone440-cbr128-stereo.mp3");

qint64 number(const QString& reply)
{
    return qint64(leadingNumber(reply));
}

void useDriver(const QByteArray& driver)
{
    qputenv("SDL_AUDIODRIVER", driver);
}

} // namespace

class TestMp3FallbackOutput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Plays the tone for 400 ms of the clock; the position must keep up with it.
    void playsInRealTime()
    {
        cMCI channel;
        channel.setFileName(fixturePath(cbrTone));
        channel.OpenMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        QElapsedTimer clock;
        clock.start();
        channel.Play(0);
        QCOMPARE(channel.lastStatus(), 0u);
        QTest::qWait(400);
        const qint64 position = number(channel.Position());
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(channel.Mode().trimmed(), QStringLiteral("playing"));
        channel.CloseMCI();
        QVERIFY2(position >= 200 && position <= elapsed + 100,
                 qPrintable(QStringLiteral("position %1 after %2 ms").arg(position).arg(elapsed)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir.filePath("device.raw")));
        useDriver(FALLBACK_AUDIO_DRIVER);
    }

    // The first file that finds no device in this process.
    void playsSilentlyAndSaysWhyInOneLine()
    {
        CapturedOutput output;
        playsInRealTime();
        if (QTest::currentTestFailed())
            return;
        playsInRealTime();
        const QString said = QString::fromLocal8Bit(output.text());
        static const QRegularExpression oneLine(
            QStringLiteral("^Varnosk: no sound device opens \\(([^\\n]+)\\); files play silently "
                           "until one does\\.\\n$"));
        const QRegularExpressionMatch match = oneLine.match(said);
        QVERIFY2(match.hasMatch(), qPrintable(said));
        QVERIFY(!match.captured(1).trimmed().isEmpty());
    }

    // After a failed open, the next file gets the device as soon as there is one; the file after
    // that, with no device again, plays silently without another word.
    void theDeviceIsTriedAgainForEveryFile()
    {
        const QString device = m_dir.filePath("device.raw");
        useDriver("disk");
        cMCI channel;
        channel.setFileName(fixturePath(cbrTone));
        channel.OpenMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        channel.Play(2000);
        QTRY_COMPARE_WITH_TIMEOUT(channel.Mode().trimmed(), QStringLiteral("stopped"),
                                  playTimeoutMs);
        channel.CloseMCI(); // closes the device, which flushes its file
        const qint64 deviceBytes = QFileInfo(device).size();
        // The last 500 ms of the tone, 16-bit stereo at 44.1 kHz.
        QVERIFY2(deviceBytes >= 500 * 44100 / 1000 * 4, qPrintable(QString::number(deviceBytes)));

        useDriver(FALLBACK_AUDIO_DRIVER);
        CapturedOutput output;
        playsInRealTime();
        QCOMPARE(QFileInfo(device).size(), deviceBytes);
        QCOMPARE(output.text(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestMp3FallbackOutput)
#include "test_mp3_fallback_output.moc"
