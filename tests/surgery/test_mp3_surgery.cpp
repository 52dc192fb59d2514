// The cut, the divide and the join of MP3 files: the audio lands where the times say, parts play
// equally long, every byte of audio is the source's own, and the header frame of every file
// written counts the frames that follow it.
#include "CopyWatch.h"
#include "DecodedAudio.h"
#include "GeneratedFiles.h"
#include "HeaderDuration.h"
#include "Mp3Audio.h"
#include "Mp3Fixtures.h"
#include "RepackedJoin.h"
#include "StepsSignal.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3HeaderWriter.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(JoinMode)

namespace {

bool variesInBitrate(const Mp3FrameIndex& index)
{
    Mp3HeaderTarget frames;
    frames.frames = index.frames();
    return frames.variesInBitrate();
}

// Whether the file starts its audio with a header frame, and when it does, checks that the frame
// counts the audio frames after it, as encoders count them.
bool headerCountsItsFrames(const Mp3FrameIndex& index)
{
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    if (!header)
        return false;
    const qint64 frames = qint64(index.frames().size()) - (header->playsAsAudio ? 1 : 0);
    if (qint64(header->info.frameCount().value_or(0)) != frames)
        qWarning("the header frame counts %lld frames, the file holds %lld",
                 qint64(header->info.frameCount().value_or(0)), frames);
    return qint64(header->info.frameCount().value_or(0)) == frames;
}

// Source bytes as an output holds them: the output's header frame in place of the source's one
// (rewritten, the same size), or put in before the first frame (a new one).
QByteArray asWritten(QByteArray bytes, const Mp3FrameIndex& output, bool rewritten)
{
    if (const std::optional<Mp3HeaderFrame>& header = output.headerFrame()) {
        if (rewritten)
            bytes.replace(header->offset, header->info.bytes.size(), header->info.bytes);
        else
            bytes.insert(header->offset, header->info.bytes);
    }
    return bytes;
}

qint64 lengthSecondsOf(const Mp3Fixture& fixture)
{
    return fixture.samples / fixture.rate;
}

} // namespace

class TestMp3Surgery : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString freshFolder() { return ::freshFolder(m_dir.path()); }

    // A copy of a file, for a join that replaces it.
    QString copyOf(const QString& path, const QString& folder, const QString& name)
    {
        const QString copy = folder + u'/' + name;
        writeFile(copy, readFile(path));
        return copy;
    }

    static QString steps(const char* name)
    {
        return fixturePath(QStringLiteral("steps/") + QLatin1String(name));
    }

    // The cut of a to b seconds at frame edges, as the window's mark of whole seconds asked it.
    QString cutOf(const QString& source, qint64 lengthMs, int a, int b)
    {
        const QString target = freshFolder() + "/cut.mp3";
        CutSeconds(source, target, a, b, lengthMs / 1000, m_bar, m_files, Edges::Frames);
        return target;
    }

    // Checks that the decoded audio of path starts with second a and lasts b - a seconds,
    // within two frames.
    static void verifyHoldsSeconds(const QString& path, int a, int b, int lastSecond)
    {
        const DecodedAudio audio = decodeMp3File(path);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        QVERIFY(audio.rate > 0);
        const qint64 twoFrames = 2 * index.samplesPerFrame();
        const qint64 stretch = audio.rate / 10;
        QVERIFY2(std::abs(audio.length() - (b - a) * audio.rate) <= twoFrames,
                 qPrintable(QString("%1 samples for %2 s").arg(audio.length()).arg(b - a)));
        QCOMPARE(StepsSignal::secondAt(audio, twoFrames, stretch, lastSecond), a);
        QCOMPARE(
            StepsSignal::secondAt(audio, audio.length() - twoFrames - stretch, stretch, lastSecond),
            b - 1);
    }

    // Checks that ffprobe, reading the headers, finds the length the player decodes, within two
    // frames.
    static void verifyHeaderTellsTheLength(const QString& path)
    {
        const DecodedAudio audio = decodeMp3File(path);
        const qint64 header = headerDurationSamples(path, audio.rate);
        if (header < 0)
            QFAIL("ffprobe is not installed: scripts/install-deps installs it");
        const qint64 twoFrames = 2 * Mp3FrameIndex::ofFile(path).samplesPerFrame();
        QVERIFY2(std::abs(header - audio.length()) <= twoFrames,
                 qPrintable(QString("%1: the header tells %2 samples, %3 decoded")
                                .arg(QFileInfo(path).fileName())
                                .arg(header)
                                .arg(audio.length())));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        resetWatch();
    }

    void aCutHoldsTheMarkedSeconds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        for (const Mp3Fixture& fixture : stepsFixtures()) {
            const int seconds = int(lengthSecondsOf(fixture));
            for (const auto& [a, b] : {std::pair{0, 2}, {1, seconds - 1}, {2, seconds}})
                QTest::addRow("%s, %d s to %d s", qPrintable(fixture.name), a, b)
                    << fixture.path << fixture.lengthMs() << a << b;
        }
    }
    void aCutHoldsTheMarkedSeconds()
    {
        QFETCH(QString, path);
        QFETCH(qint64, lengthMs);
        QFETCH(int, from);
        QFETCH(int, to);
        const Mp3FrameIndex source = Mp3FrameIndex::ofFile(path);
        QVERIFY(source.isMp3());

        const QString cut = cutOf(path, lengthMs, from, to);

        verifyHoldsSeconds(cut, from, to, int(lengthMs / 1000));
        // From the start the source's tag and header frame come along, the frame rewritten; from
        // the middle the tag goes in front, and a variable bitrate gets a new Xing frame.
        const Mp3FrameIndex output = Mp3FrameIndex::ofFile(cut);
        const bool fromTheStart = from == 0 && source.headerFrame();
        QCOMPARE(headerCountsItsFrames(output), fromTheStart || variesInBitrate(output));
        const AudioTimes times(path, 0);
        const qint64 start = times.bytesBefore(from);
        const qint64 end = std::min(times.bytesBefore(to), source.tags().audioEnd);
        const QByteArray tags = from > 0 ? readFile(path).left(source.tags().audioStart) : "";
        QCOMPARE(readFile(cut),
                 asWritten(tags + readFile(path).mid(start, end - start), output, fromTheStart));
    }

    void aDivideGivesPartsOfEqualPlayTime_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("count");
        for (const Mp3Fixture& fixture : stepsFixtures()) {
            for (const int count : {2, 3, 4})
                QTest::addRow("%s in %d", qPrintable(fixture.name), count) << fixture.path << count;
        }
    }
    void aDivideGivesPartsOfEqualPlayTime()
    {
        QFETCH(QString, path);
        QFETCH(int, count);
        const QString folder = freshFolder();

        Divide(path, folder, count, m_bar, m_files);

        const Mp3FrameIndex source = Mp3FrameIndex::ofFile(path);
        qint64 shortest = std::numeric_limits<qint64>::max();
        qint64 longest = 0;
        QByteArray joined;
        for (int part = 1; part <= count; ++part) {
            const QString name = partFileName(folder, part);
            const Mp3FrameIndex output = Mp3FrameIndex::ofFile(name);
            QVERIFY(output.isMp3());
            const bool first = part == 1;
            QCOMPARE(headerCountsItsFrames(output),
                     (first && source.headerFrame()) || variesInBitrate(output));
            // Taking the rewritten and new header frames out again gives the source back.
            QByteArray bytes = readFile(name);
            if (first && source.headerFrame())
                bytes.replace(source.headerFrame()->offset, source.headerFrame()->info.bytes.size(),
                              source.headerFrame()->info.bytes);
            else if (output.headerFrame())
                bytes.remove(output.headerFrame()->offset, output.headerFrame()->info.bytes.size());
            joined += bytes;
            const qint64 decoded = decodeMp3File(name).length();
            shortest = std::min(shortest, decoded);
            longest = std::max(longest, decoded);
        }
        QCOMPARE(joined, readFile(path));
        QVERIFY2(longest - shortest <= 2 * source.samplesPerFrame(),
                 qPrintable(QString("parts of %1 to %2 samples").arg(shortest).arg(longest)));
        QCOMPARE(m_bar.values.size(), m_turns);
    }

    void aJoinIsHeadedByAFrameThatCountsItAll_data()
    {
        QTest::addColumn<QString>("file1");
        QTest::addColumn<QString>("file2");
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<double>("seconds");
        const QList<std::pair<const char*, const char*>> pairs{
            {"steps-cbr128.mp3", "steps-vbr-q2.mp3"},
            {"steps-vbr-q2.mp3", "steps-cbr128.mp3"},
            {"steps-id3v1.mp3", "steps-cbr128.mp3"}};
        for (const auto& [one, two] : pairs) {
            QTest::addRow("%s at the start of %s", two, one)
                << steps(one) << steps(two) << JoinMode::Start << 0.0;
            QTest::addRow("%s at the end of %s", two, one)
                << steps(one) << steps(two) << JoinMode::End << 0.0;
            QTest::addRow("%s at 1 s of %s", two, one)
                << steps(one) << steps(two) << JoinMode::Middle << 1.0;
            QTest::addRow("%s at 2.5 s of %s", two, one)
                << steps(one) << steps(two) << JoinMode::Middle << 2.5;
        }
    }
    void aJoinIsHeadedByAFrameThatCountsItAll()
    {
        QFETCH(QString, file1);
        QFETCH(QString, file2);
        QFETCH(JoinMode, mode);
        QFETCH(double, seconds);
        const QString folder = freshFolder();
        const QString one = copyOf(file1, folder, "one.mp3");
        const QString two = copyOf(file2, folder, "two.mp3");
        const QByteArray first = readFile(one);
        const QByteArray second = readFile(two);
        const Mp3FrameIndex index1 = Mp3FrameIndex::ofFile(one);
        const qint64 insertAt = AudioTimes(one, 0).bytesBefore(seconds);

        Join(one, two, {mode, seconds, 0}, m_bar, m_files);

        // File 2 gives its audio frames only; file 1 keeps its tags and header frame in place.
        const QByteArray audio2 = joinedAudioOf(second);
        const std::optional<Mp3HeaderFrame>& header1 = index1.headerFrame();
        const qint64 at = mode == JoinMode::Start
                              ? (header1 ? header1->end() : index1.tags().audioStart)
                          : mode == JoinMode::End ? index1.tags().audioEnd
                                                  : insertAt;
        const QByteArray expected = first.left(at) + audio2 + first.mid(at);
        const Mp3FrameIndex output = Mp3FrameIndex::ofFile(one);
        QVERIFY(output.isMp3());
        QVERIFY(headerCountsItsFrames(output));
        const QString difference = differenceBesideRepackedFrames(
            readFile(one), asWritten(expected, output, bool(index1.headerFrame())));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        verifyHeaderTellsTheLength(one);
    }

    // Two minutes of variable bitrate behind a cover picture of half a megabyte.
    void aMarkInALongVbrFileWithACover()
    {
        const QString path =
            makeStepsMp3(m_dir.path(), "cover.mp3", 120, 44100, 2, {"-q:a", "2"}, 500);
        if (path.isEmpty())
            QFAIL("ffmpeg is not installed: scripts/install-deps installs it");
        const Mp3FrameIndex source = Mp3FrameIndex::ofFile(path);
        QVERIFY(source.tags().leading.front().size > 450 * 1024);

        const QString cut = cutOf(path, source.lengthMs(), 60, 70);

        verifyHoldsSeconds(cut, 60, 70, 119);
        QVERIFY(headerCountsItsFrames(Mp3FrameIndex::ofFile(cut)));
        verifyHeaderTellsTheLength(cut);
    }

    // A LAME VBR (-V 2) and a LAME CBR file: each file written tells its length in its header.
    void everyOutputTellsItsLength()
    {
        const QString folder = freshFolder();
        const QString vbr = makeStepsMp3(folder, "vbr.mp3", 90, 44100, 2, {"-q:a", "2"});
        const QString cbr = makeStepsMp3(folder, "cbr.mp3", 90, 44100, 2, {"-b:a", "128k"});
        if (vbr.isEmpty() || cbr.isEmpty())
            QFAIL("ffmpeg is not installed: scripts/install-deps installs it");
        QStringList outputs;
        for (const QString& source : {vbr, cbr}) {
            const QString parts = freshFolder();
            Divide(source, parts, 4, m_bar, m_files);
            for (int part = 1; part <= 4; ++part)
                outputs << partFileName(parts, part);
            outputs << cutOf(source, Mp3FrameIndex::ofFile(source).lengthMs(), 20, 50);
        }
        for (const auto& [one, two] : {std::pair{cbr, vbr}, {vbr, cbr}}) {
            for (const JoinMode mode : {JoinMode::Start, JoinMode::End, JoinMode::Middle}) {
                const QString joined = copyOf(one, freshFolder(), "joined.mp3");
                Join(joined, two, {mode, 60, 0}, m_bar, m_files);
                outputs << joined;
            }
        }
        for (const QString& output : outputs) {
            const Mp3FrameIndex index = Mp3FrameIndex::ofFile(output);
            // A part of constant bitrate after the first needs no header frame.
            QCOMPARE(headerCountsItsFrames(index), bool(index.headerFrame()));
            QVERIFY2(index.headerFrame() || !variesInBitrate(index), qPrintable(output));
            verifyHeaderTellsTheLength(output);
        }
    }
};

QTEST_GUILESS_MAIN(TestMp3Surgery)
#include "test_mp3_surgery.moc"
