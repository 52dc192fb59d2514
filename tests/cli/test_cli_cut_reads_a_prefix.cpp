// A cut reads its source only as far as its end: what comes after it in the file has no say in
// the result, however little of the file is audio as a whole.
#include "CliProcess.h"
#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"
#include "RecordingProgress.h"
#include "RunFfmpeg.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 MiB = 1 << 20;

// A song of 10 s that starts in a second of digital silence, as songs do, so that LAME writes its
// name into the spare bytes of the first frames: then chords with a chirp and a burst of noise
// every quarter second, at 44100 Hz in stereo. Encoded by ffmpeg with the encoder's options into
// frames alone, with neither a tag nor a header frame; empty when ffmpeg fails.
QByteArray songFrames(const QString& path, const QStringList& encoder)
{
    const QString sound = QStringLiteral("gte(t\\,1)*(0.2*sin(2*PI*%1*t)+0.15*sin(2*PI*%2*t)"
                                         "+0.15*sin(2*PI*(200+300*t)*t)"
                                         "+lt(mod(t\\,0.25)\\,0.03)*(random(%3)-0.5))");
    const QString source =
        QStringLiteral("aevalsrc=%1|%2:s=44100:d=10")
            .arg(sound.arg(220).arg(277.2).arg(0), sound.arg(196).arg(246.9).arg(1));
    if (!runFfmpeg(QStringList{"-f", "lavfi", "-i", source, "-ac", "2"} + encoder +
                   QStringList{"-write_xing", "0", "-id3v2_version", "0", "-f", "mp3", path}))
        return {};
    return readFile(path);
}

} // namespace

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

    // Songs without a header frame, their frames over and over up to 16 MiB, and then 8 MiB that
    // are no audio: read whole, the file is data; its first minute is cut as the frames alone are
    // cut when read whole.
    void aFirstMinuteOfHeaderlessSongsIgnoresWhatLiesFrom16MiBOn_data()
    {
        const QByteArray lame =
            songFrames(m_dir.filePath("lame.mp3"), {"-c:a", "libmp3lame", "-q:a", "2"});
        const QByteArray shine =
            songFrames(m_dir.filePath("shine.mp3"), {"-c:a", "libshine", "-b:a", "128k"});
        QVERIFY2(!lame.isEmpty() && !shine.isEmpty(),
                 "ffmpeg could not encode: scripts/install-deps installs it");
        const Mp3FrameIndex lameIndex = Mp3FrameIndex::ofBytes(lame);
        QVERIFY(lameIndex.isMp3() && !lameIndex.headerFrame());
        QVERIFY(lame.first(lameIndex.frames().front().end()).contains("LAME"));

        QTest::addColumn<QByteArray>("frames");
        QTest::addColumn<bool>("keepFrames");
        const QByteArray twoEncoders = lame + shine;
        // A stream recorder's file may start with the tail of a frame whose start it missed.
        const QByteArray recorded = twoEncoders.mid(lame.size() / 2, 300) + twoEncoders;
        for (const auto& [name, song] :
             {std::pair{"LAME", lame}, std::pair{"LAME and shine", twoEncoders},
              std::pair{"a frame's tail, LAME and shine", recorded}}) {
            const QByteArray frames = song.repeated(16 * MiB / song.size());
            QTest::addRow("%s, exact to the sample", name) << frames << false;
            QTest::addRow("%s, frame edges", name) << frames << true;
        }
    }

    void aFirstMinuteOfHeaderlessSongsIgnoresWhatLiesFrom16MiBOn()
    {
        QFETCH(QByteArray, frames);
        QFETCH(bool, keepFrames);
        const QString framesAlone = m_dir.filePath("frames.mp3");
        const QString source = m_dir.filePath("recording.mp3");
        const QString expected = m_dir.filePath("expected.mp3");
        const QString target = m_dir.filePath("cut.mp3");
        writeFile(framesAlone, frames);
        const QByteArray recording = frames + patternBytes(8 * MiB, 7);
        writeFile(source, recording);
        const Mp3FrameIndex whole = Mp3FrameIndex::ofFile(framesAlone);
        QVERIFY(whole.isComplete() && !whole.headerFrame() && whole.lengthMs() > 60000);
        QVERIFY(!Mp3FrameIndex::ofBytes(recording).isMp3());

        const Edges edges = keepFrames ? Edges::Frames : Edges::Samples;
        RecordingProgress bar;
        CutSeconds(AudioTimes(framesAlone, whole, 0), expected, 0, 60, bar, ChunkFiles(), edges);
        QStringList arguments{"cut", source, target, "--from", "0", "--to", "60", "--quiet"};
        if (keepFrames)
            arguments += "--keep-frames";
        const CliResult result = runCli(arguments);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(readFile(target), readFile(expected));
    }
};

QTEST_GUILESS_MAIN(TestCliCutReadsAPrefix)
#include "test_cli_cut_reads_a_prefix.moc"
