/*
 * Gives the benchmarks their long test file, their CPU clock and their summary figure. CPU times
 * are differences between two cpuSeconds readings. RUSAGE_SELF counts all threads of the process,
 * so waitForLevels has to come before serviceDecodeCpuMs, or analysis still running in the
 * background would be added to the decoder's time.
 */
#include "PlaybackBenchSupport.h"

#include "mp3/Mp3Analyses.h"
#include "playback/Mp3Decoder.h"
#include "playback/SampleRing.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

void print(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value. An even count gives the upper of the two middle values: 1, 2, 3, 4
    // gives 3.
    return values[values.size() / 2];
}

bool writeHoursFile(const QString& path, int hours)
{
    QFile fixture(QStringLiteral(VARNOSK_FIXTURES "/tone440-cbr128-frames-only.mp3"));
    QFile out(path);
    if (!fixture.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray frames = fixture.readAll();
    // Cut from 2533.88 to 2533 ms, so the file never falls short: an hour takes 1422 copies, about
    // 3603 s of sound.
    const qint64 framesMs = 111744 * 1000 / 44100; // the fixture's decoded length
    for (qint64 ms = 0; ms < qint64(hours * msPerHour); ms += framesMs) {
        if (out.write(frames) != frames.size())
            return false;
    }
    return true;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double serviceDecodeCpuMs(const QString& path)
{
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    MediaStatus status = MediaStatus::Ok;
    auto decoder = Mp3Decoder::open(path, status);
    // A negative time marks a failure, which the benchmarks test for before printing.
    if (!decoder)
        return -1;
    std::vector<std::int16_t> block(SampleBlock::maxFrames * SampleBlock::maxChannels);
    while (decoder->read(block.data(), SampleBlock::maxFrames) > 0) {
    }
    return (cpuSeconds(RUSAGE_SELF) - cpuBefore) * 1000;
}

void waitForLevels(const QString& path)
{
    const std::shared_ptr<Mp3Analysis> analysis = Mp3Analyses::shared().of(path);
    analysis->index();
    while (!analysis->levels()->complete())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool touch(const QString& path)
{
    // Null times set both the access and the modification time to now; the content stays the same.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) == 0;
}
