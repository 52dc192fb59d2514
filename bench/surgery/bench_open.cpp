// Prints what starting a long file costs, on a 1 GiB MP3 of a 128 kbit/s tone, each a median of
// three runs, every run on the file as if new (its modification time moved, so it is analysed
// afresh):
//   analysis_peak_rss_mib   the process's peak memory while one analysis runs (target: at most 64)
//   open_ui_stall_ms        the longest stall of the window's event loop from Play (the media
//                           channel's open, length and play, and the file's analysis asked for)
//                           until the exact length is known (target: at most 20)
//   cat_open_ui_stall_ms    beside it, the longest stall while cat reads the file on another thread
//   open_scan_ms, open_cat_ms, open_scan_vs_cat
//                           the analysis until the index and the length are ready against
//                           cat FILE > /dev/null, both from a warm page cache (target: at most 1.5)
#include "BenchSupport.h"
#include "mp3/Mp3Analyses.h"
#include "playback/cMCI.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int Runs = 3;
constexpr qint64 GiB = qint64(1) << 30;

// The file as if it had been written again: its analysis must be made anew.
void touch(const QString& path)
{
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) != 0)
        stopBenchmark("cannot touch " + path);
}

// What the player does on Play, on this thread, until the exact length has come back to it.
double playStall(const QString& path)
{
    cMCI channel;
    std::shared_ptr<Mp3Analysis> analysis;
    const double stall = longestStallWhile([&](QEventLoop& loop) {
        QTimer::singleShot(0, &loop, [&] {
            channel.CloseMCI();
            channel.setFileName(path);
            channel.OpenMCI();
            channel.Length();
            channel.Play(0);
            analysis = Mp3Analyses::shared().of(path);
            analysis->whenIndexed([&loop] {
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
        });
    });
    if (channel.Length().trimmed().toLongLong() != analysis->playLengthMs().value_or(-1))
        stopBenchmark("the player does not report the analysed length");
    channel.CloseMCI();
    return stall;
}

double catStall(const QString& path)
{
    return longestStallBeside([&] { runTool("cat", {path}, "/dev/null"); });
}

void measure(const QDir& dir, const QStringList&)
{
    const ToneMp3 tone = writeToneMp3(dir.filePath("long.mp3"), GiB);
    const QString& path = tone.path;
    warmCache(path);

    // First, while the process holds no other analysis.
    std::vector<double> peaks;
    for (int run = 0; run < Runs; ++run) {
        touch(path);
        resetPeakMemory();
        {
            Mp3Analyses analyses;
            if (analyses.of(path)->index().lengthMs() != tone.playMilliseconds)
                stopBenchmark("the analysis does not find the tone's length");
        }
        peaks.push_back(peakMemoryMiB());
    }
    printFigure("analysis_peak_rss_mib", median(peaks));

    std::vector<double> stalls;
    std::vector<double> catStalls;
    for (int run = 0; run < Runs; ++run) {
        touch(path);
        warmCache(path);
        stalls.push_back(playStall(path));
        warmCache(path);
        catStalls.push_back(catStall(path));
    }
    printFigure("open_ui_stall_ms", median(stalls));
    printFigure("cat_open_ui_stall_ms", median(catStalls));

    const Timings scan =
        medianOf(Runs,
                 {[&] {
                      touch(path);
                      warmCache(path);
                  },
                  [&] { Mp3Analyses::shared().of(path)->index(); }},
                 {[&] { warmCache(path); }, [&] { runTool("cat", {path}, "/dev/null"); }});
    printFigure("open_scan_ms", scan.ours);
    printFigure("open_cat_ms", scan.peer);
    printFigure("open_scan_vs_cat", scan.ratio);
    QFile::remove(path);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
