// Measures the cut, the divide and the join against the standard tools doing the same byte work
// on the same files, in the same run, from a warm page cache, each of them making its files
// durable as the program does.
#include "BenchSupport.h"
#include "commands/CutMark.h"
#include "surgery/CopyRunner.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"
#include "surgery/ProgressSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 MiB = 1 << 20;
constexpr qint64 GiB = 1024 * MiB;
constexpr int Runs = 3;

// Keeps the longest stall of this thread's event loop while work runs beside it, one figure for
// each run: our copies on the copy thread, as the window runs them, or a peer's tools on a thread
// of their own, which shows what the same disk work stalls on this machine.
class StallMeter
{
public:
    void copy(const CopyRunner::Job& job)
    {
        CopyRunner runner;
        m_longest.push_back(longestStallWhile([&](QEventLoop& loop) {
            QObject::connect(&runner, &CopyRunner::finished, &loop, &QEventLoop::quit);
            runner.start(job, QStringLiteral("the benchmark's output"));
        }));
        if (runner.failure())
            stopBenchmark(runner.failure()->description());
    }

    void beside(const std::function<void()>& work)
    {
        m_longest.push_back(longestStallBeside(work));
    }

    // The median of the runs' longest stalls.
    double longestMs() const { return median(m_longest); }

private:
    std::vector<double> m_longest;
};

void removeFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        QFile::remove(path);
    settleDisk();
}

// What every timed run of either rival starts from: the outputs of the run before it gone and
// flushed, and its source in the page cache.
void startRun(const QStringList& outputs, const QString& source)
{
    removeFiles(outputs);
    warmCache(source);
}

QStringList filesIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths << folder + '/' + name;
    return paths;
}

// Our cut of the mark out of source into target, on the copy thread.
Rival ourCut(StallMeter& stalls, const QString& source, const QString& target, const CutMark& mark)
{
    return {[source, target] { startRun({target}, source); },
            [&stalls, source, target, mark] {
                stalls.copy([&](ProgressSink& bar, const ChunkFiles& files) {
                    cutMarked(source, target, mark, bar, files);
                });
            }};
}

// The cut of a 1 GiB range out of a 1.25 GiB file against dd copying the same range and flushing
// it, and the longest time the window's event loop would go without a pass during that cut.
void cutAgainstDd(const QDir& dir)
{
    const QString source = dir.filePath("cut-source.bin");
    const QString ours = dir.filePath("cut-ours.bin");
    const QString peer = dir.filePath("cut-dd.bin");
    writeRandomFile(source, 1280 * MiB, 1);
    // 1280 s over 1280 MiB: one MiB a second, so 100 s to 1124 s is bytes 100 MiB to 1124 MiB - 1.
    const CutMark mark{100'000, 1'124'000, 1000, "1280000"}; // counted in milliseconds
    const qint64 firstByte = 100 * MiB;

    StallMeter stalls;
    StallMeter peerStalls;
    const Timings times = medianOf(Runs, ourCut(stalls, source, ours, mark),
                                   {[&] { startRun({peer}, source); },
                                    [&] {
                                        peerStalls.beside([&] {
                                            runTool("dd", {"if=" + source, "of=" + peer, "bs=1M",
                                                           "iflag=skip_bytes,count_bytes",
                                                           QString("skip=%1").arg(firstByte - 1),
                                                           QString("count=%1").arg(GiB),
                                                           "conv=fsync", "status=none"});
                                        });
                                    }});
    runTool("cmp", {ours, peer});
    printFigure("cut_1GiB_ms", times.ours);
    printFigure("dd_1GiB_ms", times.peer);
    printFigure("cut_1GiB_vs_dd", times.ratio);
    printFigure("max_ui_stall_ms", stalls.longestMs());
    printFigure("dd_max_ui_stall_ms", peerStalls.longestMs());
    removeFiles({source, ours, peer});
}

// A 1 GiB file in 4 parts against split -n 4, which makes the same four 256 MiB files, and sync
// of those files.
void divideAgainstSplit(const QDir& dir, const QString& source)
{
    const QString oursFolder = dir.filePath("divide-ours");
    const QString peerFolder = dir.filePath("divide-split");
    dir.mkpath(oursFolder);
    dir.mkpath(peerFolder);
    StallMeter copies;
    const Timings times =
        medianOf(Runs,
                 {[&] { startRun(filesIn(oursFolder), source); },
                  [&] {
                      copies.copy([&](ProgressSink& bar, const ChunkFiles& files) {
                          Divide(source, oursFolder, 4, bar, files);
                      });
                  }},
                 {[&] { startRun(filesIn(peerFolder), source); },
                  [&] {
                      runTool("split", {"-n", "4", source, peerFolder + "/x"});
                      runTool("sync", filesIn(peerFolder));
                  }});
    const QStringList peerParts = filesIn(peerFolder);
    for (int part = 0; part < 4; ++part)
        runTool("cmp",
                {oursFolder + QString("/Varnosk%1.mp3").arg(part + 1), peerParts.value(part)});
    printFigure("divide_1GiB_in_4_ms", times.ours);
    printFigure("split_1GiB_in_4_ms", times.peer);
    printFigure("divide_1GiB_in_4_vs_split", times.ratio);
    removeFiles(filesIn(oursFolder) + peerParts);
}

// 100 MiB inserted in the middle of 1 GiB, made durable, against head, cat and tail writing the
// same bytes to a new file followed by sync of that file. Also the join's peak memory.
void joinAgainstCat(const QDir& dir, const QString& original)
{
    const QString file1 = dir.filePath("join-one.bin");
    const QString file2 = dir.filePath("join-two.bin");
    const QString peer = dir.filePath("join-cat.bin");
    writeRandomFile(file2, 100 * MiB, 3);
    warmCache(file2);
    const qint64 head = 512 * MiB;
    const InsertAt middle{JoinMode::Middle, 512, 1024};

    StallMeter stalls;
    StallMeter peerStalls;
    double peakMiB = 0;
    const Timings times = medianOf(
        Runs,
        {[&] {
             removeFiles({file1});
             if (!QFile::copy(original, file1))
                 stopBenchmark("cannot copy the join's file 1");
             warmCache(file1);
             settleDisk();
         },
         [&] {
             resetPeakMemory();
             stalls.copy([&](ProgressSink& bar, const ChunkFiles& files) {
                 Join(file1, file2, middle, bar, files);
             });
             peakMiB = std::max(peakMiB, peakMemoryMiB());
         }},
        {[&] { removeFiles({peer}); },
         [&] {
             peerStalls.beside([&] {
                 runTool("head", {"-c", QString::number(head), original}, peer);
                 runTool("cat", {file2}, peer, true);
                 runTool("tail", {"-c", QString("+%1").arg(head + 1), original}, peer, true);
                 runTool("sync", {peer});
             });
         }});
    runTool("cmp", {file1, peer});
    printFigure("join_middle_ms", times.ours);
    printFigure("cat_middle_ms", times.peer);
    printFigure("join_middle_vs_cat", times.ratio);
    printFigure("join_peak_rss_mib", peakMiB);
    printFigure("join_max_ui_stall_ms", stalls.longestMs());
    printFigure("cat_max_ui_stall_ms", peerStalls.longestMs());
    removeFiles({file1, file2, peer});
}

// A real MP3 of about 1 GiB: a tone encoded once, its frames repeated. Cut nearly whole, by the
// engine on the copy thread and by varnosk-cli as a script runs it (the file's length scan and
// frame index included), each against ffmpeg copying the same time range without decoding.
void cutAgainstFfmpeg(const QDir& dir)
{
    const ToneMp3 tone = writeToneMp3(dir.filePath("long.mp3"), GiB);
    const QString& source = tone.path;
    const QString ours = dir.filePath("long-cut.mp3");
    const QString byCli = dir.filePath("long-cli.mp3");
    const QString peer = dir.filePath("long-ffmpeg.mp3");
    const qint64 playMilliseconds = tone.playMilliseconds;
    const qint64 seconds = playMilliseconds / 1000;
    const CutMark mark{60'000, (seconds - 60) * 1000, 1000, QString::number(playMilliseconds)};
    const Rival ffmpeg{[&] { startRun({peer}, source); },
                       [&] {
                           runTool("ffmpeg", {"-v", "error", "-y", "-ss", "60", "-i", source, "-t",
                                              QString::number(seconds - 120), "-c", "copy", peer});
                           runTool("sync", {peer});
                       }};

    StallMeter cuts;
    const Timings times = medianOf(Runs, ourCut(cuts, source, ours, mark), ffmpeg);
    printFigure("cut_mp3_ms", times.ours);
    printFigure("ffmpeg_copy_ms", times.peer);
    printFigure("cut_vs_ffmpeg_copy", times.ratio);

    const Timings cli =
        medianOf(Runs,
                 {[&] { startRun({byCli}, source); },
                  [&] {
                      runTool(VARNOSK_CLI, {"cut", source, byCli, "--from", "60", "--to",
                                            QString::number(seconds - 60), "--quiet"});
                  }},
                 ffmpeg);
    printFigure("cli_cut_ms", cli.ours);
    printFigure("cli_ffmpeg_copy_ms", cli.peer);
    printFigure("cli_cut_vs_ffmpeg_copy", cli.ratio);
    removeFiles({source, ours, byCli, peer});
}

// Names given on the command line (cut, divide, join, mp3) pick some of the measurements.
void measure(const QDir& dir, const QStringList& picked)
{
    const auto wanted = [&](const char* name) { return picked.isEmpty() || picked.contains(name); };
    if (wanted("cut"))
        cutAgainstDd(dir);
    if (wanted("divide") || wanted("join")) {
        const QString gib = dir.filePath("one-gib.bin");
        writeRandomFile(gib, GiB, 2);
        if (wanted("divide"))
            divideAgainstSplit(dir, gib);
        if (wanted("join"))
            joinAgainstCat(dir, gib);
        QFile::remove(gib);
    }
    if (wanted("mp3"))
        cutAgainstFfmpeg(dir);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
