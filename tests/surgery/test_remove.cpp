// Ranges removed from LAME encodes whose bit reservoir is in use: each decoder's decode of the
// result is the source's over every kept stretch, but for the two granules after an inner seam
// where the overlaps of the frames on either side meet; the seams lie at the frame edges nearest
// the marks, or with snapping in a pause; the edges at the file's ends are exact to the sample; no
// tool complains; the header frame and the tag's length tell the result.
#include "DecodedAudio.h"
#include "EdgeSources.h"
#include "GeneratedFiles.h"
#include "RecordingProgress.h"
#include "SurgeryErrorOf.h"
#include "TagBytes.h"
#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Tag.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/ClosingLines.h"
#include "surgery/Pauses.h"
#include "surgery/Remove.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace {

// Two granules: where the overlaps of the frames either side of a seam meet, the decode is
// neither's.
constexpr qint64 seamSamples = 1152;

// What the source's decodes tell, made once.
struct Known
{
    QString path;
    EdgeSources::Decoded ffmpeg;
    qint64 ffmpegOffset = 0; // ffmpeg's sample of the player's sample 0
    DecodedAudio libmpg123;
};

// A stretch of the source the result keeps, on the player's clock.
struct Kept
{
    qint64 from = 0;
    qint64 to = 0;
};

// Where a mark's edge inside the file puts its seam: the nearest frame edge, or the start of the
// quietest frame within half a second.
qint64 seamEdge(const Mp3FrameIndex& index, qint64 mark, const std::vector<float>* levels)
{
    const qint64 perFrame = index.samplesPerFrame();
    const qint64 raw = mark + index.skippedSamples();
    qint64 frame = (raw + perFrame / 2) / perFrame;
    if (levels) {
        const double frameSeconds = double(perFrame) / index.sampleRate();
        frame = quietestFrameNear(*levels, index.frameAtSample(mark),
                                  std::ptrdiff_t(0.5 / frameSeconds));
    }
    return frame * perFrame - index.skippedSamples();
}

// The stretches kept by removing ranges (in order, apart) from a file of length samples.
std::vector<Kept> keptStretches(const Mp3FrameIndex& index, const std::vector<SampleRange>& ranges,
                                const std::vector<float>* levels)
{
    std::vector<Kept> kept{{0, index.lengthSamples()}};
    for (const SampleRange& range : ranges) {
        if (range.start == 0) {
            kept.back().from = range.end;
        } else if (range.end == index.lengthSamples()) {
            kept.back().to = range.start;
        } else {
            const qint64 resume = seamEdge(index, range.end, levels);
            kept.back().to = seamEdge(index, range.start, levels);
            kept.push_back({resume, index.lengthSamples()});
        }
    }
    return kept;
}

} // namespace

class TestRemove : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QMap<QString, Known> m_known;

    void learn(const QString& name, const QString& path)
    {
        Known& known = m_known[name];
        known.path = path;
        known.ffmpeg = EdgeSources::ffmpegDecode(path);
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
        known.ffmpegOffset = index.skippedSamples() - EdgeSources::ffmpegSkippedSamples(index);
        known.libmpg123 = decodeMp3File(path);
    }

private slots:
    void initTestCase()
    {
        for (const EdgeSources::Source& source : EdgeSources::write(m_dir.path()))
            learn(source.name, source.path);
        // The audio of the CBR 128 source behind a tag of another tool: version 2.3 with an
        // extended header and a CRC, a title and a stale length.
        const QString cbr = m_known["CBR 128 joint stereo"].path;
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(cbr);
        const QByteArray tag = withExtendedHeader(
            id3v2TextTag(3, {{"TIT2", QStringLiteral("Morning show")}, {"TLEN", "1"}}, 64));
        const QString tagged = m_dir.filePath("extended.mp3");
        writeFile(tagged, tag + ByteWindow(cbr).copy(index.tags().audioStart,
                                                     index.fileSize() - index.tags().audioStart));
        learn("extended-header tag", tagged);
    }

    void keptAudioIsTheSourcesAndSeamsLieAtTheirMarks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("ranges");
        for (const QString source :
             {"CBR 128 joint stereo", "CBR 320", "VBR V2", "MPEG-2 24 kHz mono", "cover and ID3v1",
              "extended-header tag"}) {
            for (const QString ranges :
                 {"one inner range", "at the start, inside and at the end", "overlapping",
                  "less than a frame", "snapped into a pause"})
                QTest::newRow(qPrintable(source + ", " + ranges)) << source << ranges;
        }
    }

    void keptAudioIsTheSourcesAndSeamsLieAtTheirMarks()
    {
        QFETCH(QString, source);
        QFETCH(QString, ranges);
        const Known& known = m_known[source];
        const AudioTimes times(known.path, 0);
        const Mp3FrameIndex& index = times.index();
        const int rate = index.sampleRate();
        const qint64 length = index.lengthSamples();
        const auto at = [rate](double seconds) { return qint64(seconds * rate); };

        std::vector<SampleRange> given;
        std::vector<SampleRange> merged;
        bool snap = false;
        if (ranges == "one inner range") {
            given = {{at(1.2345), at(2.2222)}};
        } else if (ranges == "at the start, inside and at the end") {
            given = {{0, at(0.4321)}, {at(1.9), at(4.4)}, {at(5.5555), length}};
        } else if (ranges == "overlapping") {
            given = {{at(2.0), at(3.0)}, {at(1.1), at(2.5)}, {at(3.0), at(3.3)}};
            merged = {{at(1.1), at(3.3)}};
        } else if (ranges == "less than a frame") {
            // Both edges within a frame; the nearest frame edges lie one frame apart.
            const qint64 edge = index.frameStartSample(100);
            given = {{edge + index.samplesPerFrame() / 3, edge + index.samplesPerFrame() * 2 / 3}};
            merged = given;
        } else {
            // Marks in sound, each within half a second of the pause from 3.0 to 3.8 s.
            given = {{at(2.7), at(4.1)}};
            snap = true;
        }
        if (merged.empty())
            merged = given;
        const std::vector<float> levels = snap ? times.framePeaksDb() : std::vector<float>();
        const std::vector<Kept> kept = keptStretches(index, merged, snap ? &levels : nullptr);

        const QString target = freshFolder(m_dir.path()) + "/clean.mp3";
        RecordingProgress bar;
        const RemoveOutcome outcome = RemoveRanges(times, target, given, snap, bar);
        QCOMPARE(outcome.ranges, qsizetype(merged.size()));
        QCOMPARE(bar.values.last(), 100.0f);

        // Each seam within half a frame of its mark's edge; snapped ones in the pause's silence.
        qint64 keptSamples = 0;
        for (size_t k = 0; k < kept.size(); ++k) {
            keptSamples += kept[k].to - kept[k].from;
            if (k + 1 == kept.size())
                break;
            const SampleRange& range = merged[merged.front().start == 0 ? k + 1 : k];
            for (const auto& [edge, mark] :
                 {std::pair{kept[k].to, range.start}, std::pair{kept[k + 1].from, range.end}}) {
                if (snap) {
                    QVERIFY2(edge >= at(EdgeSources::pauseFrom) && edge <= at(EdgeSources::pauseTo),
                             qPrintable(QString::number(double(edge) / rate)));
                } else {
                    QVERIFY(std::abs(edge - mark) <= index.samplesPerFrame() / 2);
                }
            }
        }
        QCOMPARE(outcome.lengthSamples, keptSamples);

        const Mp3FrameIndex result = Mp3FrameIndex::ofFile(target);
        QCOMPARE(result.lengthSamples(), keptSamples);
        const std::optional<Mp3HeaderFrame>& header = result.headerFrame();
        QVERIFY(header);
        QCOMPARE(qint64(*header->info.frameCount()), qint64(result.frames().size()));
        QCOMPARE(qint64(*header->info.byteCount()), result.tags().audioEnd - header->offset);

        const EdgeSources::Decoded ffmpeg = EdgeSources::ffmpegDecode(target);
        const DecodedAudio own = decodeMp3File(target);
        const bool mayClick = !outcome.mayClickAt.empty();
        if (!mayClick) {
            QVERIFY2(ffmpeg.warnings.isEmpty(), qPrintable(ffmpeg.warnings.join(u'\n')));
            const QStringList complaints = EdgeSources::mpg123Complaints(target);
            QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(u'\n')));
        }
        const int channels = own.channels;
        QCOMPARE(own.length(), keptSamples);
        QCOMPARE(ffmpeg.length(), keptSamples);
        qint64 atResult = 0;
        for (size_t k = 0; k < kept.size(); ++k) {
            const qint64 skip = k == 0 ? 0 : seamSamples;
            const qint64 count = (kept[k].to - kept[k].from - skip) * channels;
            const qint64 into = (atResult + skip) * channels;
            // Where a seam could not be repaired, the frames after it are heard wrong for a while.
            if (!(mayClick && k > 0)) {
                const QString ownDifference = firstDifference(own.samples.data() + into,
                                                              known.libmpg123.samples.data() +
                                                                  (kept[k].from + skip) * channels,
                                                              count, channels, 1);
                QVERIFY2(
                    ownDifference.isEmpty(),
                    qPrintable(QStringLiteral("libmpg123, stretch %1: ").arg(k) + ownDifference));
                const QString ffmpegDifference =
                    firstDifference(ffmpeg.samples.data() + into,
                                    known.ffmpeg.samples.data() +
                                        (kept[k].from + skip + known.ffmpegOffset) * channels,
                                    count, channels, 0);
                QVERIFY2(
                    ffmpegDifference.isEmpty(),
                    qPrintable(QStringLiteral("ffmpeg, stretch %1: ").arg(k) + ffmpegDifference));
            }
            atResult += kept[k].to - kept[k].from;
        }

        // The tags at the end stay there, whatever goes before them.
        const QByteArray sourceBytes = readFile(known.path);
        const QByteArray resultBytes = readFile(target);
        const qint64 trailing = index.fileSize() - index.tags().audioEnd;
        QCOMPARE(resultBytes.right(trailing), sourceBytes.right(trailing));
        QCOMPARE(result.tags().trailing.size(), index.tags().trailing.size());

        // The tag comes along, its length frame telling the result's length.
        if (!index.tags().leading.isEmpty()) {
            const Mp3Tag& sourceTag = index.tags().leading.front();
            const Mp3Tag& resultTag = result.tags().leading.front();
            const std::optional<Id3v2Tag> before =
                Id3v2Tag::parse(ByteWindow(known.path).copy(sourceTag.offset, sourceTag.size));
            const std::optional<Id3v2Tag> after =
                Id3v2Tag::parse(ByteWindow(target).copy(resultTag.offset, resultTag.size));
            QVERIFY(before && after);
            QCOMPARE(after->text(Id3v2Text::Length), QString::number(keptSamples * 1000 / rate));
            QCOMPARE(after->text(Id3v2Text::Title), before->text(Id3v2Text::Title));
            QCOMPARE(after->frames().size(),
                     before->frames().size() + (before->text(Id3v2Text::Length).isEmpty() ? 1 : 0));
        }
    }

    // Where a frame full at the highest bitrate borrows bytes that no repack can carry, the
    // seam's time in the result is told.
    void aSeamNoFrameCanCarryIsTold()
    {
        const AudioTimes times(m_known["CBR 320"].path, 0);
        const int rate = times.index().sampleRate();
        const QString target = freshFolder(m_dir.path()) + "/clean.mp3";
        RecordingProgress bar;
        const RemoveOutcome outcome =
            RemoveRanges(times, target, {{rate / 2, rate}, {2 * rate, 5 * rate / 2}}, false, bar);
        QVERIFY(!outcome.mayClickAt.empty());
        // At the frame edges nearest 0.5 s and 2.0 s, the second one 0.5 s earlier in the result.
        const qint64 perFrame = times.index().samplesPerFrame();
        for (const qint64 seam : outcome.mayClickAt)
            QVERIFY2(std::abs(seam - rate / 2) <= perFrame ||
                         std::abs(seam - 3 * rate / 2) <= perFrame,
                     qPrintable(QString::number(seam)));
        QCOMPARE(mayClickAtLine(12 * 60 * 1000 + 4500), "The sound may click at 12:04.50.");
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<qint64>>("ranges"); // start and end, in milliseconds
        QTest::addColumn<QString>("message");
        QTest::newRow("everything") << "CBR 128 joint stereo" << QList<qint64>{0, 3000, 2000, -1}
                                    << "Cannot remove ranges from \"%1\": the ranges hold all of "
                                       "its audio, and nothing would be left.";
        QTest::newRow("past the end") << "CBR 128 joint stereo" << QList<qint64>{5000, 7000}
                                      << "Cannot remove ranges from \"%1\": the range "
                                         "0:05.00–0:07.00 runs past its end at 0:06.00.";
        QTest::newRow("empty") << "VBR V2" << QList<qint64>{2000, 2000}
                               << "Cannot remove ranges from \"%1\": the range 0:02.00–0:02.00 "
                                  "holds no audio.";
        QTest::newRow("none") << "VBR V2" << QList<qint64>{}
                              << "Cannot remove ranges from \"%1\": no range is given.";
        QTest::newRow("data") << "data" << QList<qint64>{0, 100}
                              << "Cannot remove ranges from \"%1\": it holds no MP3 audio of "
                                 "Layer III.";
    }

    void refusalsWriteNothing()
    {
        QFETCH(QString, file);
        QFETCH(QList<qint64>, ranges);
        QFETCH(QString, message);
        QString path = m_known.value(file).path;
        if (file == "data") {
            path = m_dir.filePath("notes.mp3");
            writeFile(path, patternBytes(100000));
        }
        const AudioTimes times(path, 6);
        const int rate = times.isMp3() ? times.index().sampleRate() : 44100;
        std::vector<SampleRange> given;
        for (qsizetype k = 0; k + 1 < ranges.size(); k += 2) {
            const auto sample = [&](qint64 ms) {
                return ms < 0 ? times.index().lengthSamples() : ms * rate / 1000;
            };
            given.push_back({sample(ranges[k]), sample(ranges[k + 1])});
        }
        const QString folder = freshFolder(m_dir.path());
        RecordingProgress bar;
        const SurgeryError error =
            errorOf([&] { RemoveRanges(times, folder + "/out.mp3", given, false, bar); });
        QCOMPARE(error.description(), message.arg(path));
        QVERIFY(folderEntries(folder).isEmpty());
    }

    void mergesOverlappingAndTouchingRanges()
    {
        QCOMPARE(mergedRanges({{50, 60}, {10, 20}, {20, 30}, {15, 18}, {40, 40}, {55, 70}}),
                 (std::vector<SampleRange>{{10, 30}, {50, 70}}));
    }

    void closingLineNamesTheOutputAndItsLength()
    {
        const QString source = m_known["CBR 128 joint stereo"].path;
        const AudioTimes times(source, 0);
        const int rate = times.index().sampleRate();
        const QString target = freshFolder(m_dir.path()) + "/show-clean.mp3";
        RecordingProgress bar;
        const RemoveOutcome outcome =
            RemoveRanges(times, target, {{0, rate}, {2 * rate, 5 * rate / 2}}, false, bar);
        QCOMPARE(removeLines(source, target, outcome),
                 QStringList{QStringLiteral("Removed 2 ranges (0:01.50) from \"%1\"; "
                                            "\"show-clean.mp3\" plays 0:04.50.")
                                 .arg(QFileInfo(source).fileName())});
    }
};

QTEST_GUILESS_MAIN(TestRemove)
#include "test_remove.moc"
