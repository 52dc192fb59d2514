// Prints, on the 1 GiB 128 kbit/s tone MP3, a median of three runs beside its peer:
//   cli_cut_first_minute_vs_ffmpeg_copy   varnosk-cli cut of 0:00-1:00 against ffmpeg -ss 0 -t 60
//                                         -c copy, both flushed to disk (target: at most 0.5)
// (The index of the whole file against cat is bench_open's open_scan_vs_cat.)
#include "BenchSupport.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 GiB = qint64(1) << 30;
constexpr int Runs = 3;

void measure(const QDir& dir, const QStringList&)
{
    const ToneMp3 tone = writeToneMp3(dir.filePath("long.mp3"), GiB);
    const QString ours = dir.filePath("first-minute-cli.mp3");
    const QString peer = dir.filePath("first-minute-ffmpeg.mp3");
    const auto startRun = [&](const QString& output) {
        QFile::remove(output);
        settleDisk();
        warmCache(tone.path);
    };
    const Timings cut = medianOf(
        Runs,
        {[&] { startRun(ours); },
         [&] {
             runTool(VARNOSK_CLI, {"cut", tone.path, ours, "--from", "0", "--to", "60", "--quiet"});
         }},
        {[&] { startRun(peer); },
         [&] {
             runTool("ffmpeg", {"-v", "error", "-y", "-ss", "0", "-i", tone.path, "-t", "60", "-c",
                                "copy", peer});
             runTool("sync", {peer});
         }});
    printFigure("cli_cut_first_minute_ms", cut.ours);
    printFigure("ffmpeg_copy_first_minute_ms", cut.peer);
    printFigure("cli_cut_first_minute_vs_ffmpeg_copy", cut.ratio);

    for (const QString& path : {tone.path, ours, peer})
        QFile::remove(path);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
