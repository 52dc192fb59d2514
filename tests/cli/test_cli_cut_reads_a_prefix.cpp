// A cut reads its source only as far as its end: what comes after it in the file has no say in
// the result, however little of the file is audio as a whole.
#include "CliProcess.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "mp3/Mp3FrameIndex.h"

#include <QTemporaryDir>
#include <QTest>

class TestCliCutReadsAPrefix : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // About 20 s of frames and then ten times their size of bytes that are no audio: read whole,
    // the file is data and a cut falls in proportion; read up to the cut, it is MP3.
    void aCutOfTheFirstSecondsIgnoresTheRest_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<qint64>("toMs");
        QTest::newRow("1 s") << QStringLiteral("1") << qint64(1000);
        QTest::newRow("0:15.5") << QStringLiteral("0:15.5") << qint64(15500);
    }

    void aCutOfTheFirstSecondsIgnoresTheRest()
    {
        QFETCH(QString, to);
        QFETCH(qint64, toMs);
        const QByteArray frames =
            readFile(fixturePath(QStringLiteral("tone440-cbr128-frames-only.mp3"))).repeated(8);
        const Mp3FrameIndex audio = Mp3FrameIndex::ofBytes(frames);
        QVERIFY(audio.isComplete() && audio.lengthMs() > 19000);
        const QString source = m_dir.filePath(QStringLiteral("long.mp3"));
        const QString target = m_dir.filePath(QStringLiteral("cut.mp3"));
        writeFile(source, frames + patternBytes(10 * frames.size(), 7));
        QVERIFY(!Mp3FrameIndex::ofFile(source).isMp3());

        const CliResult result =
            runCli({QStringLiteral("cut"), source, target, QStringLiteral("--from"),
                    QStringLiteral("0"), QStringLiteral("--to"), to, QStringLiteral("--quiet"),
                    // Frame edges: the cut is the prefix of the frames, byte for byte.
                    QStringLiteral("--keep-frames")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(readFile(target), frames.left(audio.byteAtMs(toMs)));
    }
};

QTEST_GUILESS_MAIN(TestCliCutReadsAPrefix)
#include "test_cli_cut_reads_a_prefix.moc"
