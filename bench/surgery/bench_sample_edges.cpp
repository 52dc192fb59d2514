// Prints, each the largest over the table of sources (tests/support/EdgeSources) and their marks
// (a cut from the middle, and the three parts of a divide), for our cut and for its two peers on
// the same marks:
//   edge_sample_error          how far, in samples, an output's decode starts or ends from its
//                              mark, found by matching it against the source's decode (target: 0)
//   edge_dropout_ms            the longest stretch after a start or before an end in which the
//                              output's decode differs from the source's by more than -40 dB of
//                              the source's level (target: 0)
//   ffmpeg_copy_sample_error, ffmpeg_copy_dropout_ms   the same for ffmpeg -c copy
//   mp3splt_sample_error, mp3splt_dropout_ms           the same for mp3splt
// Every decode is ffmpeg's, the same decoder for all three.
#include "BenchSupport.h"
#include "EdgeSources.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QDir>
#include <cmath>

namespace {

// Marks on hundredths of a second, the finest mp3splt takes, so that every tool gets the same.
struct Mark
{
    int fromHundredths;
    int toHundredths;
};
constexpr Mark marks[] = {{153, 427}, {0, 187}, {187, 391}, {391, 600}};
// How far from its mark an output is looked for, and how far from its edges its dropout.
constexpr int searchFrames = 4;
constexpr double edgeSeconds = 0.5;

struct Mono
{
    std::vector<float> samples;
    qint64 length() const { return qint64(samples.size()); }
};

Mono decoded(const QString& path)
{
    const EdgeSources::Decoded decoded = EdgeSources::ffmpegDecode(path);
    Mono mono;
    mono.samples.resize(size_t(decoded.length()));
    for (qint64 i = 0; i < decoded.length(); ++i) {
        float sum = 0;
        for (int channel = 0; channel < decoded.channels; ++channel)
            sum += decoded.samples[size_t(i * decoded.channels + channel)];
        mono.samples[size_t(i)] = sum / float(decoded.channels);
    }
    return mono;
}

// The offset in the source at which the output's middle matches it best.
qint64 placeOf(const Mono& output, const Mono& source, qint64 guess, qint64 reach)
{
    constexpr qint64 window = 2048;
    const qint64 middle = std::max<qint64>(0, output.length() / 2 - window / 2);
    const qint64 count = std::min(window, output.length() - middle);
    qint64 best = guess;
    double bestError = -1;
    for (qint64 at = std::max<qint64>(0, guess - reach); at <= guess + reach; ++at) {
        if (at + middle + count > source.length())
            break;
        double error = 0;
        for (qint64 i = 0; i < count && (bestError < 0 || error < bestError); ++i) {
            const double d =
                output.samples[size_t(middle + i)] - source.samples[size_t(at + middle + i)];
            error += d * d;
        }
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = at;
        }
    }
    return best;
}

struct Figures
{
    qint64 sampleError = 0;
    double dropoutMs = 0;

    void add(const Figures& other)
    {
        sampleError = std::max(sampleError, other.sampleError);
        dropoutMs = std::max(dropoutMs, other.dropoutMs);
    }
};

// An output of the mark from..to (in the source's decode) measured against the source.
Figures measureOutput(const QString& path, const Mono& source, double level, qint64 from, qint64 to,
                      int rate, int perFrame)
{
    const Mono output = decoded(path);
    if (output.length() == 0)
        stopBenchmark("no audio in " + path);
    const qint64 at = placeOf(output, source, from, qint64(searchFrames) * perFrame);
    Figures figures;
    figures.sampleError = std::max(std::abs(at - from), std::abs(at + output.length() - to));
    const double allowed = level / 100; // -40 dB
    const qint64 edge = qint64(edgeSeconds * rate);
    const auto differs = [&](qint64 i) {
        const qint64 s = at + i;
        const double expected = s >= 0 && s < source.length() ? source.samples[size_t(s)] : 0.0;
        return std::abs(output.samples[size_t(i)] - expected) > allowed;
    };
    qint64 startStretch = 0;
    for (qint64 i = 0; i < std::min(edge, output.length()); ++i)
        if (differs(i))
            startStretch = i + 1;
    qint64 endStretch = 0;
    for (qint64 i = std::max<qint64>(0, output.length() - edge); i < output.length(); ++i)
        if (differs(i)) {
            endStretch = output.length() - i;
            break;
        }
    figures.dropoutMs = double(std::max(startStretch, endStretch)) * 1000 / rate;
    return figures;
}

QString mp3spltTime(int hundredths)
{
    return QStringLiteral("%1.%2.%3")
        .arg(hundredths / 6000)
        .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

void measure(const QDir& dir, const QStringList&)
{
    Figures ours;
    Figures ffmpeg;
    Figures mp3splt;
    for (const EdgeSources::Source& source : EdgeSources::write(dir.path())) {
        const AudioTimes times(source.path, 0);
        const Mp3FrameIndex& index = times.index();
        const int rate = index.sampleRate();
        const Mono whole = decoded(source.path);
        double power = 0;
        for (const float sample : whole.samples)
            power += double(sample) * sample;
        const double level = std::sqrt(power / double(whole.length()));
        // ffmpeg's decode of the source starts this many samples into the player's clock.
        const qint64 shift = index.skippedSamples() - EdgeSources::ffmpegSkippedSamples(index);
        for (const Mark& mark : marks) {
            const qint64 from = qint64(mark.fromHundredths) * rate / 100;
            const qint64 to =
                std::min(qint64(mark.toHundredths) * rate / 100, index.lengthSamples());
            const auto figuresOf = [&](const QString& path) {
                return measureOutput(path, whole, level, from + shift, to + shift, rate,
                                     index.samplesPerFrame());
            };
            const QString cut = dir.filePath("ours.mp3");
            IgnoredProgress bar;
            CutSamples(times, cut, {from, to, rate}, bar);
            ours.add(figuresOf(cut));

            const QString copy = dir.filePath("copy.mp3");
            runTool("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", source.path, "-ss",
                               QString::number(mark.fromHundredths / 100.0), "-to",
                               QString::number(mark.toHundredths / 100.0), "-c", "copy", copy});
            ffmpeg.add(figuresOf(copy));

            const QString split = dir.filePath("split");
            QDir(split).removeRecursively();
            runTool("mp3splt", {"-q", "-d", split, "-o", "part", source.path,
                                mp3spltTime(mark.fromHundredths), mp3spltTime(mark.toHundredths)});
            mp3splt.add(figuresOf(split + "/part.mp3"));
        }
    }
    printFigure("edge_sample_error", double(ours.sampleError));
    printFigure("edge_dropout_ms", ours.dropoutMs);
    printFigure("ffmpeg_copy_sample_error", double(ffmpeg.sampleError));
    printFigure("ffmpeg_copy_dropout_ms", ffmpeg.dropoutMs);
    printFigure("mp3splt_sample_error", double(mp3splt.sampleError));
    printFigure("mp3splt_dropout_ms", mp3splt.dropoutMs);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
