// Cuts and parts trimmed to the sample, on LAME encodes in the forms people have them: each
// decoder's decode of an output is its decode of the source over the mark (ffmpeg's exactly,
// libmpg123's within 1 LSB, as its synthesis adds in an order that turns with the frame count),
// the parts in a row give the source, and no tool complains of an output that it did not of the
// source. With Edges::Frames the parts are the source's bytes.
#include "DecodedAudio.h"
#include "EdgeSources.h"
#include "GeneratedFiles.h"
#include "RecordingProgress.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>

Q_DECLARE_METATYPE(DivideMode)

namespace {

// What the source's decodes and tools tell, made once.
struct Known
{
    QString path;
    EdgeSources::Decoded ffmpeg;
    qint64 ffmpegOffset = 0; // ffmpeg's sample of the player's sample 0
    DecodedAudio libmpg123;
    QStringList mp3valFindings;
};

} // namespace

class TestSampleExactEdges : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QMap<QString, Known> m_known;

    const Known& known(const QString& name) const { return *m_known.constFind(name); }

    // The decodes of outputs played one after another hold the source's samples from start to
    // end on the player's clock.
    void checkDecodes(const Known& source, const QStringList& outputs, qint64 start, qint64 end)
    {
        std::vector<qint16> ffmpeg;
        std::vector<qint16> libmpg123;
        for (const QString& output : outputs) {
            const EdgeSources::Decoded decoded = EdgeSources::ffmpegDecode(output);
            QVERIFY2(decoded.warnings.isEmpty(), qPrintable(decoded.warnings.join(u'\n')));
            ffmpeg.insert(ffmpeg.end(), decoded.samples.begin(), decoded.samples.end());
            const DecodedAudio own = decodeMp3File(output);
            libmpg123.insert(libmpg123.end(), own.samples.begin(), own.samples.end());
            const QStringList complaints = EdgeSources::mpg123Complaints(output);
            QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(u'\n')));
            // A cut of a few frames is one; mp3val says so of any such file.
            for (const QString& finding : EdgeSources::mp3valFindings(output))
                QVERIFY2(source.mp3valFindings.contains(finding) ||
                             finding.startsWith(QLatin1String("WARNING: Too few MPEG frames")),
                         qPrintable(finding));
        }
        const int channels = source.ffmpeg.channels;
        const qint64 count = (end - start) * channels;
        QCOMPARE(qint64(ffmpeg.size()), count);
        QCOMPARE(qint64(libmpg123.size()), count);
        const qint64 ffmpegFrom = (start + source.ffmpegOffset) * channels;
        QVERIFY(ffmpegFrom + count <= qint64(source.ffmpeg.samples.size()));
        const QString ffmpegDifference = firstDifference(
            ffmpeg.data(), source.ffmpeg.samples.data() + ffmpegFrom, count, channels, 0);
        QVERIFY2(ffmpegDifference.isEmpty(), qPrintable("ffmpeg: " + ffmpegDifference));
        const QString ownDifference =
            firstDifference(libmpg123.data(), source.libmpg123.samples.data() + start * channels,
                            count, channels, 1);
        QVERIFY2(ownDifference.isEmpty(), qPrintable("libmpg123: " + ownDifference));
    }

    static void addSourceRows(const std::function<void(const QString&)>& add)
    {
        for (const QString name :
             {"CBR 128 joint stereo", "CBR 32", "CBR 320", "VBR V2", "MPEG-2 24 kHz mono",
              "CRC-protected", "cover and ID3v1", "Xing without LAME extension", "no header frame"})
            add(name);
    }

private slots:
    void initTestCase()
    {
        for (const EdgeSources::Source& source : EdgeSources::write(m_dir.path())) {
            Known& known = m_known[source.name];
            known.path = source.path;
            known.ffmpeg = EdgeSources::ffmpegDecode(source.path);
            const Mp3FrameIndex index = Mp3FrameIndex::ofFile(source.path);
            known.ffmpegOffset = index.skippedSamples() - EdgeSources::ffmpegSkippedSamples(index);
            known.libmpg123 = decodeMp3File(source.path);
            QCOMPARE(known.libmpg123.length(), index.lengthSamples());
            known.mp3valFindings = EdgeSources::mp3valFindings(source.path);
        }
    }

    void cutsStartAndEndAtTheMark_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("edges");
        addSourceRows([](const QString& name) {
            for (const QString edges : {"mid-frame", "frame boundary", "whole file",
                                        "within the first and last frames", "a frame and a half"})
                QTest::newRow(qPrintable(name + ", " + edges)) << name << edges;
        });
    }

    void cutsStartAndEndAtTheMark()
    {
        QFETCH(QString, source);
        QFETCH(QString, edges);
        const Known& from = known(source);
        const AudioTimes times(from.path, 0);
        const Mp3FrameIndex& index = times.index();
        const qint64 length = index.lengthSamples();
        qint64 start = 0;
        qint64 end = length;
        if (edges == "mid-frame") {
            start = index.frameStartSample(40) + 333;
            end = index.frameStartSample(150) + 777;
        } else if (edges == "frame boundary") {
            start = index.frameStartSample(60);
            end = index.frameStartSample(120);
        } else if (edges == "within the first and last frames") {
            start = 100;
            end = length - 100;
        } else if (edges == "a frame and a half") {
            // Too few frames for ffmpeg to take it for MP3 without a warning, unless some are
            // kept beyond the mark.
            start = index.frameStartSample(40) + index.samplesPerFrame() / 2;
            end = start + index.samplesPerFrame() * 3 / 2;
        }
        const QString target = freshFolder(m_dir.path()) + "/cut.mp3";
        RecordingProgress bar;
        CutSamples(times, target, {start, end, index.sampleRate()}, bar);
        checkDecodes(from, {target}, start, end);
        QCOMPARE(Mp3FrameIndex::ofFile(target).lengthSamples(), end - start);
    }

    // A cut shorter than a frame starts and ends in the same frame. libmpg123 plays it exactly;
    // ffmpeg 5.1 drops what is left of the start's trim at a packet that also carries trimming
    // at the end, so it plays the frame's samples before the mark too.
    void cutsShorterThanAFrame_data()
    {
        QTest::addColumn<QString>("source");
        addSourceRows([](const QString& name) { QTest::newRow(qPrintable(name)) << name; });
    }

    void cutsShorterThanAFrame()
    {
        QFETCH(QString, source);
        const Known& from = known(source);
        const AudioTimes times(from.path, 0);
        const Mp3FrameIndex& index = times.index();
        const qint64 start = index.frameStartSample(40) + index.samplesPerFrame() / 2;
        const qint64 end = start + index.samplesPerFrame() / 4;
        const QString target = freshFolder(m_dir.path()) + "/cut.mp3";
        RecordingProgress bar;
        CutSamples(times, target, {start, end, index.sampleRate()}, bar);
        QCOMPARE(Mp3FrameIndex::ofFile(target).lengthSamples(), end - start);
        const int channels = from.ffmpeg.channels;
        const DecodedAudio own = decodeMp3File(target);
        QCOMPARE(qint64(own.samples.size()), (end - start) * channels);
        const QString ownDifference =
            firstDifference(own.samples.data(), from.libmpg123.samples.data() + start * channels,
                            (end - start) * channels, channels, 1);
        QVERIFY2(ownDifference.isEmpty(), qPrintable("libmpg123: " + ownDifference));
        const QStringList complaints = EdgeSources::mpg123Complaints(target);
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(u'\n')));
        const EdgeSources::Decoded ffmpeg = EdgeSources::ffmpegDecode(target);
        QVERIFY2(ffmpeg.warnings.isEmpty(), qPrintable(ffmpeg.warnings.join(u'\n')));
        QEXPECT_FAIL("", "ffmpeg 5.1 plays the frame's samples before the mark", Continue);
        QCOMPARE(qint64(ffmpeg.samples.size()), (end - start) * channels);
    }

    void partsInARowGiveTheSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<DivideMode>("mode");
        addSourceRows([](const QString& name) {
            QTest::newRow(qPrintable(name + ", equal parts")) << name << DivideMode::EqualParts;
            QTest::newRow(qPrintable(name + ", length")) << name << DivideMode::Length;
            QTest::newRow(qPrintable(name + ", at pauses")) << name << DivideMode::AtPauses;
            QTest::newRow(qPrintable(name + ", cue sheet")) << name << DivideMode::CueSheet;
        });
    }

    void partsInARowGiveTheSource()
    {
        QFETCH(QString, source);
        QFETCH(DivideMode, mode);
        const Known& from = known(source);
        DivideRequest request;
        request.source = from.path;
        request.folder = freshFolder(m_dir.path());
        request.mode = mode;
        request.parts = 3;
        request.lengthSeconds = 1.7;
        request.pauses.minPauseSeconds = 0.5;
        request.cueSheet = request.folder + "/sheet.cue";
        // 1 s and 37/75, 4 s and 2/75: neither on the edge of a frame.
        writeFile(request.cueSheet, "FILE \"music.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                    "TRACK 02 AUDIO\nINDEX 01 00:01:37\n"
                                    "TRACK 03 AUDIO\nINDEX 01 00:04:02\n");
        RecordingProgress bar;
        const DividePlan plan = planDivide(request, {});
        QVERIFY(plan.targets.size() >= 2);
        QCOMPARE(plan.sampleBoundaries.size(), plan.targets.size() + 1);
        if (mode == DivideMode::CueSheet) {
            const int rate = plan.source.index().sampleRate();
            QCOMPARE(plan.sampleBoundaries[1], (112 * qint64(rate) * 2 + 75) / 150);
        }
        writeDivide(plan, bar, {});
        checkDecodes(from, plan.targets, 0, plan.source.index().lengthSamples());
    }

    // Frame edges: the parts, with no tags of their own, hold the source's audio frames byte for
    // byte, each once; the header frames that tell each part's length are the parts' own.
    void framePartsHoldEveryByte_data()
    {
        QTest::addColumn<QString>("source");
        addSourceRows([](const QString& name) { QTest::newRow(qPrintable(name)) << name; });
    }

    void framePartsHoldEveryByte()
    {
        QFETCH(QString, source);
        DivideRequest request;
        request.source = known(source).path;
        request.folder = freshFolder(m_dir.path());
        request.parts = 4;
        request.tagParts = false;
        request.edges = Edges::Frames;
        RecordingProgress bar;
        const DividePlan plan = planDivide(request, {});
        QVERIFY(plan.sampleBoundaries.isEmpty());
        writeDivide(plan, bar, {});
        // The parts' audio frames, header frames of their own left out, are the source's.
        const auto audioFrames = [](const QByteArray& bytes) {
            const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(bytes);
            const qint64 first = index.frames().front().offset;
            return bytes.mid(first, index.frames().back().end() - first);
        };
        QByteArray joined;
        for (const QString& part : plan.targets)
            joined += audioFrames(readFile(part));
        const QByteArray original = readFile(request.source);
        QCOMPARE(joined.size(), audioFrames(original).size());
        QCOMPARE(joined, audioFrames(original));
        // The last part ends in the source's trailing tags.
        const qint64 trailing = original.size() - plan.source.index().tags().audioEnd;
        QCOMPARE(readFile(plan.targets.back()).right(trailing), original.right(trailing));
    }

    // An empty mark is refused; a mark of one sample is not.
    void onlyAnEmptyMarkIsRefused()
    {
        const AudioTimes times(known("CBR 128 joint stereo").path, 0);
        const int rate = times.index().sampleRate();
        QVERIFY(!markRefusal(times, {1000, 1001, rate}));
        const std::optional<SurgeryError> empty = markRefusal(times, {1000, 1000, rate});
        QVERIFY(empty);
        QCOMPARE(empty->description(),
                 QStringLiteral("Cannot cut \"%1\": the mark holds no audio.").arg(times.file()));
        QVERIFY(markRefusal(times, {1000, 1001, rate}, Edges::Frames));
    }
};

QTEST_GUILESS_MAIN(TestSampleExactEdges)
#include "test_sample_exact_edges.moc"
