// Prints where the cut, the divide and the join put the audio of MP3 files, in milliseconds, each
// the largest over its table (target: at most two frames, 52.2 ms at 44.1 kHz):
//   cut_start_error_ms        how far the decoded audio of a cut starts from the marked second
//   cut_end_error_ms          how far it ends from the mark's end
//   divide_part_spread_ms     the longest decoded part of a divide less the shortest
//   header_duration_error_ms  the length ffprobe reads from an output's headers (its duration
//                             less its start, the encoder delay) less the length the player
//                             decodes
//   two_frames_ms             the peer: two frames of 1152 samples at 44.1 kHz
// The cuts are found in the decoded source by their samples, so no figure relies on the frame
// index that placed them.
#include "BenchSupport.h"
#include "commands/CutMark.h"
#include "mp3/Mp3FrameIndex.h"
#include "playback/Mp3Decoder.h"
#include "surgery/ChunkFiles.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <QDir>
#include <cmath>

namespace {

constexpr double twoFramesMs = 2 * 1152 * 1000.0 / 44100;

// Decoded as the player decodes (gapless), the channels averaged.
struct Decoded
{
    int rate = 0;
    std::vector<float> samples;

    qint64 length() const { return qint64(samples.size()); }
    double ms(qint64 samplesCount) const { return samplesCount * 1000.0 / rate; }
};

Decoded decode(const QString& path)
{
    MediaStatus status = MediaStatus::Ok;
    const std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(path, status);
    if (!decoder)
        stopBenchmark("the player cannot open " + path);
    Decoded audio;
    audio.rate = decoder->rate();
    const int channels = decoder->channels();
    std::vector<std::int16_t> block(4096 * size_t(channels));
    for (int read; (read = decoder->read(block.data(), 4096)) > 0;) {
        for (int k = 0; k < read; ++k) {
            float sum = 0;
            for (int channel = 0; channel < channels; ++channel)
                sum += block[size_t(k * channels + channel)];
            audio.samples.push_back(sum / channels);
        }
    }
    return audio;
}

// Where the decoded cut lies in the decoded source: the offset near guess at which the cut's
// samples match the source's best, from its thirteenth frame on. The first frames of a cut from
// the middle lack the bits that earlier frames held for them, over half a kilobyte in frames of
// a low bitrate.
qint64 placeOf(const Decoded& cut, const Decoded& source, qint64 guess, int samplesPerFrame)
{
    const qint64 from = 12 * samplesPerFrame;
    const qint64 count = std::min<qint64>(4096, cut.length() - from);
    const qint64 reach = 8 * samplesPerFrame;
    qint64 best = guess;
    double bestDistance = 1e300;
    for (qint64 offset = std::max<qint64>(0, guess - reach); offset <= guess + reach; ++offset) {
        if (offset + from + count > source.length())
            break;
        double distance = 0;
        for (qint64 k = 0; k < count && distance < bestDistance; ++k) {
            const double difference =
                cut.samples[size_t(from + k)] - source.samples[size_t(offset + from + k)];
            distance += difference * difference;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = offset;
        }
    }
    return best;
}

struct Mark
{
    QString source;
    int from = 0;
    int to = 0;
};

struct Figures
{
    double cutStart = 0;
    double cutEnd = 0;
    double partSpread = 0;
    double headerDuration = 0;
};

IgnoredProgress bar;

void measureCut(const Mark& mark, const QString& target, Figures& figures)
{
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(mark.source);
    cutMarked(
        mark.source, target,
        {qint64(mark.from * 1000), qint64(mark.to * 1000), 1000, QString::number(index.lengthMs())},
        bar, ChunkFiles());
    const Decoded source = decode(mark.source);
    const Decoded cut = decode(target);
    const qint64 start =
        placeOf(cut, source, qint64(mark.from) * source.rate, index.samplesPerFrame());
    figures.cutStart =
        std::max(figures.cutStart, std::abs(source.ms(start - qint64(mark.from) * source.rate)));
    figures.cutEnd =
        std::max(figures.cutEnd,
                 std::abs(source.ms(std::min(start + cut.length(), source.length()) -
                                    std::min(qint64(mark.to) * source.rate, source.length()))));
}

QStringList measureDivide(const QString& source, int count, const QString& folder, Figures& figures)
{
    QDir().mkpath(folder);
    Divide(source, folder, count, bar);
    QStringList parts;
    qint64 shortest = std::numeric_limits<qint64>::max();
    qint64 longest = 0;
    int rate = 0;
    for (int part = 1; part <= count; ++part) {
        parts << partFileName(folder, part);
        const Decoded decoded = decode(parts.back());
        rate = decoded.rate;
        shortest = std::min(shortest, decoded.length());
        longest = std::max(longest, decoded.length());
    }
    figures.partSpread = std::max(figures.partSpread, (longest - shortest) * 1000.0 / rate);
    return parts;
}

// ffprobe's duration is the header's frames in whole; the LAME delay it reads is the start time
// it reports, so the playing length the headers give is the one less the other.
void measureHeaderDuration(const QString& output, Figures& figures)
{
    const Decoded decoded = decode(output);
    double headerSeconds = 0;
    const QString fields =
        runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration,start_time", "-of",
                            "default=nw=1", output});
    for (const QString& line : fields.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const double seconds = line.section(QLatin1Char('='), 1).toDouble();
        headerSeconds += line.startsWith(QLatin1String("start_time=")) ? -seconds : seconds;
    }
    figures.headerDuration = std::max(
        figures.headerDuration, std::abs(headerSeconds * 1000 - decoded.ms(decoded.length())));
}

// seconds of a tone under pink noise, encoded by LAME with the options given; with a cover
// picture of about half a megabyte when asked.
QString encode(const QDir& dir, const QString& name, int seconds, const QStringList& options,
               bool cover = false)
{
    const QString duration = QString::number(seconds);
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          "anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:duration=" +
                              duration,
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=frequency=440:sample_rate=44100:duration=" + duration};
    if (cover) {
        const QString picture = dir.filePath("cover.jpg");
        runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                           "nullsrc=s=832x832,geq=lum='random(1)*255':cb=128:cr=128", "-frames:v",
                           "1", "-q:v", "2", picture});
        arguments << "-i" << picture << "-map"
                  << "2:v"
                  << "-c:v"
                  << "copy"
                  << "-id3v2_version"
                  << "3";
    }
    arguments << "-filter_complex"
              << "[0:a][1:a]amix=inputs=2,aformat=channel_layouts=stereo[a]"
              << "-map"
              << "[a]"
              << "-c:a"
              << "libmp3lame" << options << dir.filePath(name);
    runTool("ffmpeg", arguments);
    return dir.filePath(name);
}

void measure(const QDir& dir, const QStringList&)
{
    const QString vbr = encode(dir, "vbr.mp3", 90, {"-q:a", "2"});
    const QString cbr = encode(dir, "cbr.mp3", 90, {"-b:a", "128k"});
    const QString covered = encode(dir, "covered.mp3", 120, {"-q:a", "2"}, true);

    QList<Mark> marks{{covered, 60, 70}, {vbr, 20, 50}, {cbr, 20, 50}, {vbr, 0, 10}, {cbr, 80, 90}};
    const QDir fixtures(QStringLiteral(VARNOSK_FIXTURES "/steps"));
    const QStringList steps = fixtures.entryList({"*.mp3"}, QDir::Files, QDir::Name);
    for (const QString& name : steps) {
        const QString path = fixtures.filePath(name);
        const int seconds = int(Mp3FrameIndex::ofFile(path).lengthMs() / 1000);
        marks << Mark{path, 0, 2} << Mark{path, 1, seconds - 1} << Mark{path, 2, seconds};
    }

    Figures figures;
    for (const Mark& mark : marks)
        measureCut(mark, dir.filePath("cut.mp3"), figures);

    int folders = 0;
    const auto freshFolder = [&] { return dir.filePath(QString("parts%1").arg(++folders)); };
    for (const QString& name : steps) {
        for (const int count : {2, 3, 4})
            measureDivide(fixtures.filePath(name), count, freshFolder(), figures);
    }

    // LAME VBR (-V 2) and CBR: divided in 4, cut from the middle, and joined at the start, at the
    // end and at 1:00.
    QStringList outputs;
    for (const QString& source : {vbr, cbr}) {
        outputs << measureDivide(source, 4, freshFolder(), figures);
        const QString cut = dir.filePath(QFileInfo(source).baseName() + "-cut.mp3");
        cutMarked(source, cut, {20'000, 50'000, 1000, "90000"}, bar, ChunkFiles());
        outputs << cut;
    }
    for (const auto& [one, two] : {std::pair{cbr, vbr}, {vbr, cbr}}) {
        for (const JoinMode mode : {JoinMode::Start, JoinMode::End, JoinMode::Middle}) {
            const QString joined = dir.filePath(QString("joined%1.mp3").arg(outputs.size()));
            QFile::copy(one, joined);
            Join(joined, two, {mode, 60, 90}, bar);
            outputs << joined;
        }
    }
    for (const QString& output : outputs)
        measureHeaderDuration(output, figures);

    printFigure("cut_start_error_ms", figures.cutStart);
    printFigure("cut_end_error_ms", figures.cutEnd);
    printFigure("divide_part_spread_ms", figures.partSpread);
    printFigure("header_duration_error_ms", figures.headerDuration);
    printFigure("two_frames_ms", twoFramesMs);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
