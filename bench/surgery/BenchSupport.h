#pragma once

#include "surgery/ProgressSink.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Ends the benchmark: throws, so that the temporary files are removed on the way out.
[[noreturn]] void stopBenchmark(const QString& why);

// Writes size bytes of fast pseudo-random data (no runs of zeros) to path, 8 MiB at a time.
void writeRandomFile(const QString& path, qint64 size, quint64 seed);
// Writes copies repetitions of the bytes of piece to path.
void writeRepeated(const QString& path, const QByteArray& piece, qint64 copies);
// Reads the whole file once, so that every measurement starts from a warm page cache.
void warmCache(const QString& path);

// Runs a tool with its arguments (no shell); its standard output goes to stdoutFile when one is
// given. Stops the benchmark when the tool fails. Returns what it printed otherwise.
QString runTool(const QString& program, const QStringList& arguments,
                const QString& stdoutFile = {}, bool append = false);

// Milliseconds taken by action.
double millisecondsOf(const std::function<void()>& action);

// One side of a comparison: an untimed preparation (removing its former output, flushing the
// disk), then the timed work.
struct Rival
{
    std::function<void()> prepare;
    std::function<void()> work;
};

// The medians of runs turns of the two rivals, ours first in each turn, so that both meet the same
// state of the disk and the page cache and one writeback stall of a shared disk does not decide a
// figure: the milliseconds of each, and the median of the ratios of ours to the peer's in a turn.
struct Timings
{
    double ours = 0;
    double peer = 0;
    double ratio = 0;
};
Timings medianOf(int runs, const Rival& ours, const Rival& peer);

double median(std::vector<double> values);

// Flushes every dirty page, so that the write-back of one run does not slow down the next.
void settleDisk();

// The process's peak resident memory since the last resetPeakMemory(), in MiB.
void resetPeakMemory();
double peakMemoryMiB();

void printFigure(const char* name, double value);

class QEventLoop;
// The longest time this thread's event loop went without a pass, from start(loop) until something
// quits the loop. A timer due every millisecond makes the loop pass at least that often when
// nothing holds it up, and lets it sleep in between instead of taking a core from a copy.
double longestStallWhile(const std::function<void(QEventLoop& loop)>& start);
// The longest stall while work runs on a thread of its own; its failure is thrown here.
double longestStallBeside(const std::function<void()>& work);

// A real MP3 of at least bytes: a 10 s tone encoded once at 128 kbit/s, 44100 Hz stereo, without
// tag or header frame, its frames repeated.
struct ToneMp3
{
    QString path;
    qint64 playMilliseconds = 0;
};
// Encodes ffmpeg's lavfi source into target as 128 kbit/s stereo MP3 frames at 44.1 kHz, with no
// tag and no header frame, so that copies of it join into one stream.
void encodeFramesOnly(const QString& lavfiSource, const QString& target);
ToneMp3 writeToneMp3(const QString& path, qint64 bytes);

// A progress bar nobody looks at.
class IgnoredProgress : public ProgressSink
{
public:
    float value() const override { return m_value; }
    void setValue(float value) override { m_value = value; }

private:
    float m_value = 0;
};

class QDir;
// Runs measure in a temporary folder of its own, with the names given on the command line; a
// stopped benchmark says why on stderr and ends the program with 1.
int runBenchmark(int argc, char* argv[],
                 const std::function<void(const QDir&, const QStringList&)>& measure);
