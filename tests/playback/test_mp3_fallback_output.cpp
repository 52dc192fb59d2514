// Whatever audio driver is asked for, files play, quietly; with no device to be had, on a silent
// output whose clock runs in real time. Built once per driver (FALLBACK_AUDIO_DRIVER).
#include "CapturedOutput.h"
#include "Mp3Fixtures.h"
#include "playback/cMCI.h"
#include "base/LenientNumber.h"

#include <QElapsedTimer>
#include <QTest>

class TestMp3FallbackOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("SDL_AUDIODRIVER", FALLBACK_AUDIO_DRIVER); }

    void playsInRealTimeAndQuietly()
    {
        CapturedOutput output;
        cMCI channel;
        channel.setFileName(fixturePath("tone440-cbr128-stereo.mp3"));
        channel.OpenMCI();
        QCOMPARE(channel.lastStatus(), 0u);
        QElapsedTimer clock;
        clock.start();
        channel.Play(0);
        QCOMPARE(channel.lastStatus(), 0u);
        QTest::qWait(400);
        const qint64 position = qint64(leadingNumber(channel.Position()));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(channel.Mode().trimmed(), QStringLiteral("playing"));
        channel.CloseMCI();
        QCOMPARE(output.text(), QByteArray());
        QVERIFY2(position >= 200 && position <= elapsed + 100,
                 qPrintable(QStringLiteral("position %1 after %2 ms").arg(position).arg(elapsed)));
    }
};

QTEST_GUILESS_MAIN(TestMp3FallbackOutput)
#include "test_mp3_fallback_output.moc"
