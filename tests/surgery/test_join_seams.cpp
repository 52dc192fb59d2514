// Joins of LAME encodes whose bit reservoir is in use, at the middle, the start and the end: each
// decoder's decode of the result is its decode of each file, except in the two granules after a
// seam where the two files' overlaps meet, and no louder there than either side; neither decoder
// complains; the header frame tells the result's frames and bytes. A seam that no frame can be
// repacked for is named in the closing line.
#include "DecodedAudio.h"
#include "EdgeSources.h"
#include "GeneratedFiles.h"
#include "RecordingProgress.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/ClosingLines.h"
#include "surgery/Join.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

Q_DECLARE_METATYPE(JoinMode)

namespace {

// Two granules, 1152 samples in MPEG-1 and 2.5 frames' worth in neither: where a seam's overlaps
// meet, the decode is neither file's.
constexpr qint64 seamSamples = 1152;
constexpr double threeDb = 1.4125;

// One decoder's decode of a file, placed on the samples the decoder makes before trimming.
struct Track
{
    std::vector<qint16> samples; // interleaved
    int channels = 1;
    qint64 skipped = 0; // the raw sample that decoded sample 0 is

    qint64 length() const { return qint64(samples.size()) / channels; }
    bool holds(qint64 raw) const { return raw >= skipped && raw - skipped < length(); }
    int at(qint64 raw, int channel) const
    {
        return samples[size_t((raw - skipped) * channels + channel)];
    }
    int peak(qint64 from, qint64 to) const
    {
        int peak = 0;
        for (qint64 raw = std::max(from, skipped); raw < to && holds(raw); ++raw)
            for (int channel = 0; channel < channels; ++channel)
                peak = std::max(peak, std::abs(at(raw, channel)));
        return peak;
    }
};

// Both decoders' decodes of a file, what they printed, and its frames.
struct Decodes
{
    Track ffmpeg;
    Track libmpg123;
    QStringList complaints; // ffmpeg's warnings, then the mpg123 player's
    qint64 rawSamples = 0;  // every frame's samples
    Mp3FrameIndex index;
};

Decodes decodesOf(const QString& path)
{
    Decodes decodes{{}, {}, {}, 0, Mp3FrameIndex::ofFile(path)};
    const EdgeSources::Decoded ffmpeg = EdgeSources::ffmpegDecode(path);
    decodes.ffmpeg = {ffmpeg.samples, ffmpeg.channels,
                      EdgeSources::ffmpegSkippedSamples(decodes.index)};
    const DecodedAudio own = decodeMp3File(path);
    decodes.libmpg123 = {own.samples, own.channels, decodes.index.skippedSamples()};
    // ffmpeg names the address of its decoder in a warning.
    static const QRegularExpression address(QStringLiteral(" @ 0x[0-9a-f]+"));
    for (const QString& warning : ffmpeg.warnings + EdgeSources::mpg123Complaints(path))
        decodes.complaints << QString(warning).remove(address);
    decodes.rawSamples = qint64(decodes.index.frames().size()) * decodes.index.samplesPerFrame();
    return decodes;
}

// A part of the result: count raw samples of a file from from on, at at in the result.
struct Part
{
    const Decodes* file;
    qint64 from;
    qint64 count;
    qint64 at;
};

// The first sample of part, after its first skip samples, where the result's decode differs from
// the file's own by more than tolerance; empty when none does.
QString differenceIn(const Track& result, const Track& own, const Part& part, qint64 skip,
                     int tolerance)
{
    for (qint64 k = skip; k < part.count; ++k) {
        if (!own.holds(part.from + k) || !result.holds(part.at + k))
            continue;
        for (int channel = 0; channel < own.channels; ++channel) {
            const int is = result.at(part.at + k, channel);
            const int was = own.at(part.from + k, channel);
            if (std::abs(is - was) > tolerance)
                return QStringLiteral("raw sample %1 of the result (channel %2): %3 where the "
                                      "file has %4")
                    .arg(part.at + k)
                    .arg(channel)
                    .arg(is)
                    .arg(was);
        }
    }
    return {};
}

} // namespace

class TestJoinSeams : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QMap<QString, QString> m_sources;

private slots:
    void initTestCase()
    {
        for (const EdgeSources::Source& source : EdgeSources::write(m_dir.path()))
            m_sources[source.name] = source.path;
    }

    void bothSeamsMatchEachFile_data()
    {
        QTest::addColumn<QString>("file1");
        QTest::addColumn<QStringList>("file2Encoding");
        QTest::addColumn<JoinMode>("mode");
        QTest::addColumn<bool>("mayClick");
        const QList<std::pair<QString, QStringList>> pairs{
            {"CBR 128 joint stereo", {"-b", "128", "-m", "j"}},
            {"CBR 320", {"-b", "320"}},
            {"VBR V2", {"-V", "2"}},
            {"MPEG-2 24 kHz mono", {"-b", "48", "-m", "m", "--resample", "24"}},
            {"CRC-protected", {"-b", "128"}},
        };
        for (const auto& [file1, encoding] : pairs) {
            // At 320 kbit/s the frame where file 1 resumes is full, and so is file 2's last: no
            // bitrate holds either with the 349 bytes borrowed.
            QTest::newRow(qPrintable(file1 + ", middle"))
                << file1 << encoding << JoinMode::Middle << (file1 == "CBR 320");
            QTest::newRow(qPrintable(file1 + ", start"))
                << file1 << encoding << JoinMode::Start << false;
            QTest::newRow(qPrintable(file1 + ", end"))
                << file1 << encoding << JoinMode::End << false;
        }
    }

    void bothSeamsMatchEachFile()
    {
        QFETCH(QString, file1);
        QFETCH(QStringList, file2Encoding);
        QFETCH(JoinMode, mode);
        QFETCH(bool, mayClick);
        const QString file2 = EdgeSources::writeJingle(freshFolder(m_dir.path()), file2Encoding);
        const QString result = freshFolder(m_dir.path()) + "/talk.mp3";
        QVERIFY(QFile::copy(m_sources[file1], result));
        const Decodes one = decodesOf(result);
        const Decodes two = decodesOf(file2);

        InsertAt at{mode};
        // In music, mid-frame.
        at.seconds = 1.913;
        at.playSeconds = one.index.lengthMs() / 1000;
        RecordingProgress bar;
        QCOMPARE(Join(result, file2, at, bar).mayClickWhereFile1Resumes, mayClick);
        if (mayClick)
            QCOMPARE(mayClickLine(result), "The sound may click where \"talk.mp3\" resumes.");

        // File 1's frames before the insert point, all of file 2's, file 1's after it.
        const qint64 perFrame = one.index.samplesPerFrame();
        const qint64 frames1 = qint64(one.index.frames().size());
        qint64 head = mode == JoinMode::Start ? 0 : frames1;
        if (mode == JoinMode::Middle) {
            head = 0;
            while (head < frames1 && one.index.frameStartSample(head + 1) <=
                                         qint64(at.seconds * one.index.sampleRate()))
                ++head;
            QVERIFY(head > 0 && head < frames1);
        }
        const std::vector<Part> parts{{&one, 0, head * perFrame, 0},
                                      {&two, 0, two.rawSamples, head * perFrame},
                                      {&one, head * perFrame, one.rawSamples - head * perFrame,
                                       head * perFrame + two.rawSamples}};

        const Decodes joined = decodesOf(result);
        // Nothing that either tool did not say of the files themselves (ffmpeg estimates the
        // length of an MPEG-2 file from its bitrate, whoever wrote it).
        for (const QString& complaint : joined.complaints)
            QVERIFY2(mayClick || one.complaints.contains(complaint) ||
                         two.complaints.contains(complaint),
                     qPrintable(complaint));
        // In the middle, file 2's delay and padding stay inside and the result starts and ends
        // as file 1 did; at the start file 2's delay leads it, at the end its padding ends it.
        // A file 1 without a header frame (too small a frame for one at 48 kbit/s) plays whole,
        // but a new Xing frame, where a repacked frame makes the bitrate vary, has libmpg123 drop
        // its own delay.
        const qint64 raw = one.rawSamples + two.rawSamples;
        qint64 expected = raw - joined.index.skippedSamples();
        if (one.index.headerFrame()) {
            const Mp3LameExtension& lame1 = *one.index.headerFrame()->info.lame;
            const Mp3LameExtension& lame2 = *two.index.headerFrame()->info.lame;
            qint64 outerEdges = 0;
            if (mode == JoinMode::Start)
                outerEdges = lame1.encoderDelay - lame2.encoderDelay;
            else if (mode == JoinMode::End)
                outerEdges = lame1.encoderPadding - lame2.encoderPadding;
            expected = one.index.lengthSamples() + two.rawSamples + outerEdges;
            QCOMPARE(joined.ffmpeg.length(), one.ffmpeg.length() + two.rawSamples + outerEdges);
        } else {
            QCOMPARE(joined.ffmpeg.length(), raw);
        }
        QCOMPARE(joined.index.lengthSamples(), expected);
        QCOMPARE(joined.libmpg123.length(), expected);
        if (const std::optional<Mp3HeaderFrame>& header = joined.index.headerFrame()) {
            QCOMPARE(qint64(*header->info.frameCount()), qint64(joined.index.frames().size()));
            QCOMPARE(qint64(*header->info.byteCount()),
                     joined.index.tags().audioEnd - header->offset);
        }

        for (size_t p = 0; p < parts.size(); ++p) {
            const Part& part = parts[p];
            // Where file 1 resumes unrepaired, it is heard wrong for a while.
            if (part.count == 0 || (mayClick && p == 2))
                continue;
            const bool afterSeam = part.at > 0;
            const qint64 skip = afterSeam ? seamSamples : 0;
            const QString ffmpegDifference =
                differenceIn(joined.ffmpeg, part.file->ffmpeg, part, skip, 0);
            QVERIFY2(ffmpegDifference.isEmpty(), qPrintable("ffmpeg: " + ffmpegDifference));
            // libmpg123's synthesis adds in an order that turns with the frame count.
            const QString ownDifference =
                differenceIn(joined.libmpg123, part.file->libmpg123, part, skip, 1);
            QVERIFY2(ownDifference.isEmpty(), qPrintable("libmpg123: " + ownDifference));
            if (!afterSeam)
                continue;
            // Where the overlaps meet, nothing passes either side's peak by more than 3 dB.
            const Part& before = parts[p - 1].count > 0 ? parts[p - 1] : parts[p - 2];
            const qint64 beforeEnd = before.from + before.count;
            for (const auto& [joinedTrack, beforeTrack, afterTrack] :
                 {std::tuple{&joined.ffmpeg, &before.file->ffmpeg, &part.file->ffmpeg},
                  std::tuple{&joined.libmpg123, &before.file->libmpg123, &part.file->libmpg123}}) {
                const int sides = std::max(beforeTrack->peak(beforeEnd - seamSamples, beforeEnd),
                                           afterTrack->peak(part.from, part.from + seamSamples));
                const int loudest = joinedTrack->peak(part.at, part.at + seamSamples);
                QVERIFY2(
                    loudest <= sides * threeDb + 1,
                    qPrintable(
                        QStringLiteral("%1 at the seam, %2 around it").arg(loudest).arg(sides)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestJoinSeams)
#include "test_join_seams.moc"
