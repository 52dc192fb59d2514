/*
 * Supplies benchmark programs with input files, runs of outside tools, and figures for time, event
 * loop stalls and peak memory. runBenchmark is the outer frame: it owns the temporary folder,
 * calls measure and turns an exception into exit code 1, so the helpers report failure by throwing
 * through stopBenchmark rather than by a return value. Comparisons go through medianOf, which
 * times both rivals with millisecondsOf and reduces the turns with median.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <unistd.h>

[[noreturn]] void stopBenchmark(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

namespace {

void openOrStop(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        stopBenchmark("cannot open " + file.fileName());
}

void writeOrStop(QFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        stopBenchmark("cannot write " + file.fileName());
}

} // namespace

void writeRandomFile(const QString& path, qint64 size, quint64 seed)
{
    QFile file(path);
    openOrStop(file, QIODevice::WriteOnly | QIODevice::Truncate);
    constexpr qint64 Block = 8 << 20;
    QByteArray block(Block, Qt::Uninitialized);
    quint64 state = seed * 0x9e3779b97f4a7c15ULL + 1;
    for (qint64 written = 0; written < size; written += Block) {
        auto* words = reinterpret_cast<quint64*>(block.data());
        for (qint64 k = 0; k < Block / 8; ++k) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Sets the lowest bit of each byte, so no byte of the file is zero. The state itself
            // stays unmasked for the next round.
            words[k] = state | 0x0101010101010101ULL;
        }
        // The last block is cut to what is left: 10 MiB goes out as 8 MiB and then 2 MiB.
        writeOrStop(file, block.left(std::min(Block, size - written)));
    }
}

void writeRepeated(const QString& path, const QByteArray& piece, qint64 copies)
{
    QFile file(path);
    openOrStop(file, QIODevice::WriteOnly | QIODevice::Truncate);
    // piece must not be empty, as its size is the divisor. A piece of 160000 bytes gives 52 per
    // block, so 120 copies become two blocks and a rest of 16; a piece over 8 MiB is written one
    // at a time.
    const qint64 perBlock = std::max<qint64>(1, (8 << 20) / piece.size());
    const QByteArray block = piece.repeated(perBlock);
    qint64 left = copies;
    for (; left >= perBlock; left -= perBlock)
        writeOrStop(file, block);
    writeOrStop(file, piece.repeated(left));
}

void warmCache(const QString& path)
{
    QFile file(path);
    openOrStop(file, QIODevice::ReadOnly);
    while (!file.read(8 << 20).isEmpty()) {
    }
}

QString runTool(const QString& program, const QStringList& arguments, const QString& stdoutFile,
                bool append)
{
    QProcess process;
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile, append ? QIODevice::Append : QIODevice::Truncate);
    process.start(program, arguments);
    // Waits without a time limit; a program that cannot be started also ends up here, as a failed
    // wait.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        stopBenchmark(program + " " + arguments.join(' ') + ": " + process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

double millisecondsOf(const std::function<void()>& action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // Sorts its own copy, so the caller's order stays. 4, 1, 3, 2 gives 2.5, the mean of the
    // middle two.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Timings medianOf(int runs, const Rival& ours, const Rival& peer)
{
    std::vector<double> oursMs;
    std::vector<double> peerMs;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        ours.prepare();
        oursMs.push_back(millisecondsOf(ours.work));
        peer.prepare();
        peerMs.push_back(millisecondsOf(peer.work));
        // Paired within the turn, so the final ratio need not equal ours divided by peer: 10, 20,
        // 12 ms against 10, 25, 8 ms has medians 12 and 10, but a median ratio of 1.
        ratios.push_back(oursMs.back() / peerMs.back());
    }
    return {median(oursMs), median(peerMs), median(ratios)};
}

void settleDisk()
{
    ::sync();
}

void resetPeakMemory()
{
    // Writing 5 here resets the peak that VmHWM reports.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMiB()
{
    QFile status("/proc/self/status");
    openOrStop(status, QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The value follows the label in kB, padded with blanks: 204800 kB gives 200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    stopBenchmark("no VmHWM in /proc/self/status");
}

void printFigure(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    // Flushed at once, so a figure is out even if a later step stops the benchmark.
    std::fflush(stdout);
}

double longestStallWhile(const std::function<void(QEventLoop& loop)>& start)
{
    QEventLoop loop;
    QTimer pass;
    pass.setTimerType(Qt::PreciseTimer);
    pass.setInterval(1);
    double longest = 0;
    QElapsedTimer sinceLap;
    const auto lap = [&] {
        longest = std::max(longest, sinceLap.nsecsElapsed() / 1e6);
        sinceLap.restart();
    };
    QObject::connect(&pass, &QTimer::timeout, lap);
    start(loop);
    // The clock starts after start returns, so the time spent inside start is not counted as a
    // stall.
    sinceLap.start();
    pass.start();
    loop.exec();
    // Counts the stretch between the last timer pass and the quit, which no timeout would record.
    lap();
    return longest;
}

double longestStallBeside(const std::function<void()>& work)
{
    std::thread worker;
    std::exception_ptr failure;
    const double longest = longestStallWhile([&](QEventLoop& loop) {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                // An exception leaving a thread's function would end the whole process, so it is
                // carried over to the calling thread.
                failure = std::current_exception();
            }
            // Queued, so that work finishing before exec begins still ends the loop; a direct quit
            // would come too early and be lost.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    });
    // failure may be read only after the join, when the worker can no longer write it.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return longest;
}

void encodeFramesOnly(const QString& lavfiSource, const QString& target)
{
    runTool("ffmpeg", {"-v",         "error", "-y",    "-f",          "lavfi", "-i",
                       lavfiSource,  "-ar",   "44100", "-ac",         "2",     "-c:a",
                       "libmp3lame", "-b:a",  "128k",  "-write_xing", "0",     "-id3v2_version",
                       "0",          target});
}

ToneMp3 writeToneMp3(const QString& path, qint64 bytes)
{
    const QString tone = path + ".tone.mp3";
    encodeFramesOnly("sine=frequency=440:duration=10", tone);
    const qint64 frames =
        runTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-count_frames",
                            "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", tone})
            .trimmed()
            .toLongLong();
    QFile toneFile(tone);
    if (!toneFile.open(QIODevice::ReadOnly) || frames <= 0)
        stopBenchmark("cannot read the encoded tone");
    const QByteArray piece = toneFile.readAll();
    toneFile.remove();
    // Rounds up, so the file is never shorter than asked: 1000001 bytes in pieces of 160000 take 7
    // copies.
    const qint64 copies = (bytes + piece.size() - 1) / piece.size();
    writeRepeated(path, piece, copies);
    // Multiplies before dividing, so less than a millisecond is lost: 100 copies of 384 frames, at
    // 1152 samples each, play 1003102 ms.
    return {path, copies * frames * 1152 * 1000 / 44100};
}

int runBenchmark(int argc, char* argv[],
                 const std::function<void(const QDir&, const QStringList&)>& measure)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary(QDir::tempPath() + "/varnosk-bench-XXXXXX");
    try {
        if (!temporary.isValid())
            stopBenchmark("cannot make a temporary folder");
        measure(QDir(temporary.path()), app.arguments().mid(1));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "benchmark stopped: %s\n", failure.what());
        return 1;
    }
    return 0;
}
