// Prints the playback figures as "name: value" lines, each beside its peer:
//   playback_cpu_percent      CPU time of the whole process over 10 s of playing a 128 kbps
//                             file on the dummy output, in percent of one core (target < 1)
//   decode_speed_vs_mpg123    the service's decoder against `mpg123 -t` on a one-hour file:
//                             mpg123's CPU time over ours (target >= 0.9), beside both times;
//                             CPU time, because the wall clock of a shared machine is noisy
//   open_length_ms_per_hour   open plus exact length of that file, per hour of sound, beside
//   ffprobe_ms_per_hour       ffprobe's duration estimate of the same file
#include "PlaybackBenchSupport.h"
#include "playback/MediaService.h"
#include "playback/Mp3Decoder.h"
#include "playback/SampleRing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int repeats = 3;

struct RunTimes
{
    double wallMs = -1; // negative when the program cannot run or fails
    double cpuMs = -1;
};

RunTimes run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return {double(clock.nsecsElapsed()) / 1e6, (cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) * 1000};
}

quint32 send(const QString& command, QString* reply = nullptr)
{
    return processMediaService().execute(command, reply);
}

// Open plus length, in ms; the length in ms lands in lengthMs.
double openAndLengthMs(const QString& path, qint64& lengthMs)
{
    QElapsedTimer clock;
    clock.start();
    QString reply;
    if (send(QStringLiteral("Open \"%1\" Alias CurrMp3").arg(path)) != 0 ||
        send(QStringLiteral("Status CurrMp3 Length"), &reply) != 0)
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    send(QStringLiteral("Close All"));
    lengthMs = reply.toLongLong();
    return ms;
}

double playbackCpuPercent(const QString& path)
{
    constexpr double playSeconds = 10;
    if (send(QStringLiteral("Open \"%1\" Alias CurrMp3").arg(path)) != 0)
        return -1;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    send(QStringLiteral("Play CurrMp3 from 0"));
    std::this_thread::sleep_for(std::chrono::duration<double>(playSeconds));
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    send(QStringLiteral("Close All"));
    return 100.0 * cpu / wall;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString hourFile = dir.filePath(QStringLiteral("one hour.mp3"));
    if (!dir.isValid() || !writeHoursFile(hourFile, 1)) {
        std::fprintf(stderr, "playback_bench: cannot build the one-hour file\n");
        return 1;
    }

    qint64 lengthMs = 0;
    openAndLengthMs(hourFile, lengthMs); // warms the page cache for everyone
    waitForLevels(hourFile);
    const double hours = double(lengthMs) / msPerHour;
    std::vector<double> openMs;
    std::vector<double> ffprobeMs;
    std::vector<double> decodeMs;
    std::vector<double> mpg123Ms;
    for (int i = 0; i < repeats; ++i) {
        openMs.push_back(openAndLengthMs(hourFile, lengthMs));
        ffprobeMs.push_back(
            run(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), hourFile})
                .wallMs);
    }
    for (int i = 0; i < repeats; ++i) {
        decodeMs.push_back(serviceDecodeCpuMs(hourFile));
        mpg123Ms.push_back(
            run(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-t"), hourFile})
                .cpuMs);
    }
    const double cpuPercent = playbackCpuPercent(hourFile);

    const std::vector<double> all{median(openMs),   median(ffprobeMs), median(decodeMs),
                                  median(mpg123Ms), cpuPercent,        hours};
    if (std::any_of(all.begin(), all.end(), [](double v) { return v <= 0; })) {
        std::fprintf(stderr,
                     "playback_bench: a measurement failed (are mpg123 and ffprobe installed?)\n");
        return 1;
    }
    print("playback_cpu_percent", cpuPercent);
    print("decode_speed_vs_mpg123", median(mpg123Ms) / median(decodeMs));
    print("service_decode_cpu_ms_per_hour", median(decodeMs) / hours);
    print("mpg123_decode_cpu_ms_per_hour", median(mpg123Ms) / hours);
    print("open_length_ms_per_hour", median(openMs) / hours);
    print("ffprobe_ms_per_hour", median(ffprobeMs) / hours);
    return 0;
}
