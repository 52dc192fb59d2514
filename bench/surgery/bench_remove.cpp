// Prints, for ranges removed from music-like files (tests/support/EdgeSources: CBR 128 joint
// stereo and VBR V2 at 44.1 kHz), ours against the same frames laid end to end, as tools that
// take frames out without re-encoding write them:
//   remove_seam_glitch_ms                the longest stretch after an inner seam in which the
//                                        result's decode differs from the source's by more than
//                                        -40 dB of its level (goal: at most 26.1, the two granules
//                                        where the overlaps meet)
//   frames_end_to_end_remove_glitch_ms   the same for the frames laid end to end
//   remove_seam_place_ms                 the farthest frame edge a seam takes from its mark's
//                                        edge (goal: at most 13.1, half a frame)
//   frame_holding_mark_place_ms          the same for the start of the frame that holds the
//                                        mark, where frame tools put their edges
// and for three ranges taken out of a 1 GiB MP3, made durable, against dd copying its bytes:
//   remove_3_of_1GiB_ms, dd_1GiB_ms, remove_3_of_1GiB_vs_dd (goal: at most 1.10)
//   cli_remove_3_of_1GiB_vs_dd           varnosk-cli doing it, its reading of the file included
// Every decode is ffmpeg's.
#include "BenchSupport.h"
#include "EdgeSources.h"
#include "SeamGlitch.h"
#include "mp3/ByteWindow.h"
#include "mp3/Mp3FrameIndex.h"
#include "surgery/AudioTimes.h"
#include "surgery/Remove.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace {

constexpr qint64 MiB = 1 << 20;
constexpr qint64 GiB = 1024 * MiB;
constexpr int Runs = 3;
// Ranges removed, one at a time, in seconds.
constexpr std::pair<double, double> innerRanges[] = {
    {0.7, 1.3}, {1.913, 2.61}, {2.2, 4.35}, {4.1, 4.9}, {4.35, 5.2}};
// How far after a seam a difference is looked for.
constexpr qint64 lookSamples = 44100 / 2;

void seams(const QDir& dir)
{
    const QList<EdgeSources::Source> sources = EdgeSources::write(dir.path());
    double glitch = 0;
    double laidGlitch = 0;
    double place = 0;
    double holdingPlace = 0;
    for (const EdgeSources::Source& source : sources) {
        if (source.name != "CBR 128 joint stereo" && source.name != "VBR V2")
            continue;
        const RawTrack original = rawTrackOf(source.path);
        const AudioTimes times(source.path, 0);
        const Mp3FrameIndex& index = times.index();
        const qint64 perFrame = index.samplesPerFrame();
        const qint64 skipped = index.skippedSamples();
        const double msPerSample = 1000.0 / index.sampleRate();
        const QByteArray bytes = ByteWindow(source.path).copy(0, times.fileSize());
        for (const auto& [from, to] : innerRanges) {
            const SampleRange range{qint64(from * index.sampleRate()),
                                    qint64(to * index.sampleRate())};
            const QString ours = dir.filePath("removed.mp3");
            IgnoredProgress bar;
            const RemoveOutcome outcome = RemoveRanges(times, ours, {range}, false, bar);
            if (outcome.innerCuts.size() != 1)
                stopBenchmark("no inner seam in " + source.name);
            const SampleRange cut = outcome.innerCuts.front();
            const qint64 end = (cut.start + skipped) / perFrame;
            const qint64 resume = (cut.end + skipped) / perFrame;

            const QString laid = dir.filePath("laid.mp3");
            QFile out(laid);
            if (!out.open(QIODevice::WriteOnly))
                stopBenchmark("cannot write " + laid);
            out.write(bytes.first(index.frames()[size_t(end)].offset) +
                      bytes.sliced(index.frames()[size_t(resume)].offset));
            out.close();

            const auto glitchMs = [&](const QString& file) {
                return msPerSample *
                       double(glitchSamples(rawTrackOf(file), end * perFrame, original,
                                            resume * perFrame, lookSamples));
            };
            glitch = std::max(glitch, glitchMs(ours));
            laidGlitch = std::max(laidGlitch, glitchMs(laid));
            place = std::max({place, msPerSample * double(std::abs(cut.start - range.start)),
                              msPerSample * double(std::abs(cut.end - range.end))});
            for (const qint64 mark : {range.start, range.end})
                holdingPlace = std::max(
                    holdingPlace,
                    msPerSample * double(mark - index.frameStartSample(index.frameAtSample(mark))));
        }
    }
    printFigure("remove_seam_glitch_ms", glitch);
    printFigure("frames_end_to_end_remove_glitch_ms", laidGlitch);
    printFigure("remove_seam_place_ms", place);
    printFigure("frame_holding_mark_place_ms", holdingPlace);
}

void removeFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        QFile::remove(path);
    settleDisk();
}

// Three ranges of a minute out of a real MP3 of 1 GiB, against dd copying all its bytes and
// flushing them; by the engine over the file's frames read before, as the window has them, and by
// varnosk-cli, which reads them first.
void oneGiB(const QDir& dir)
{
    const ToneMp3 tone = writeToneMp3(dir.filePath("long.mp3"), GiB);
    const QString& source = tone.path;
    const QString ours = dir.filePath("long-removed.mp3");
    const QString byCli = dir.filePath("long-cli.mp3");
    const QString peer = dir.filePath("long-dd.mp3");
    // The frames alone, as varnosk-cli reads them: no decode of the levels runs beside the copy.
    const AudioTimes times(source, Mp3FrameIndex::ofFile(source), 0);
    const qint64 rate = times.index().sampleRate();
    const qint64 minute = 60 * rate;
    const qint64 length = times.index().lengthSamples();
    const std::vector<SampleRange> ranges{{length / 4, length / 4 + minute},
                                          {length / 2, length / 2 + minute},
                                          {length * 3 / 4, length * 3 / 4 + minute}};
    QStringList cliRanges;
    for (const SampleRange& range : ranges)
        cliRanges << "--range"
                  << QStringLiteral("%1-%2")
                         .arg(double(range.start) / double(rate), 0, 'f', 6)
                         .arg(double(range.end) / double(rate), 0, 'f', 6);

    const auto start = [&](const QString& output) {
        return [&, output] {
            removeFiles({output});
            warmCache(source);
        };
    };
    const Rival dd{
        start(peer), [&] {
            runTool("dd", {"if=" + source, "of=" + peer, "bs=1M", "conv=fsync", "status=none"});
        }};
    const Timings engine = medianOf(Runs,
                                    {start(ours),
                                     [&] {
                                         IgnoredProgress bar;
                                         RemoveRanges(times, ours, ranges, false, bar);
                                     }},
                                    dd);
    printFigure("remove_3_of_1GiB_ms", engine.ours);
    printFigure("dd_1GiB_ms", engine.peer);
    printFigure("remove_3_of_1GiB_vs_dd", engine.ratio);
    const Timings cli = medianOf(
        Runs,
        {start(byCli),
         [&] {
             runTool(VARNOSK_CLI, QStringList{"remove", source, byCli, "--quiet"} + cliRanges);
         }},
        dd);
    printFigure("cli_remove_3_of_1GiB_vs_dd", cli.ratio);
    removeFiles({source, ours, byCli, peer});
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, [](const QDir& dir, const QStringList& picked) {
        if (picked.isEmpty() || picked.contains("seams"))
            seams(dir);
        if (picked.isEmpty() || picked.contains("1GiB"))
            oneGiB(dir);
    });
}
