// Prints the figures of the levels that a file's analysis makes, as "name: value" lines, each
// the median of three runs on a one-hour 128 kbps file:
//   levels_vs_decode           CPU time of making the file's levels over the CPU time of the
//                              service's full decode of it (target <= 0.5), beside both per hour
//   underruns_while_analysing  times the sound device found too little sound while the file
//                              played and its analysis (index and levels) was made (target 0)
#include "PlaybackBenchSupport.h"
#include "mp3/Mp3Analyses.h"
#include "playback/AudioOutput.h"
#include "playback/DecoderFeed.h"
#include "playback/Mp3Decoder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr int repeats = 3;

// CPU time of the levels alone, made on this thread after the index.
double levelsCpuMs(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const std::optional<FileIdentity> identity = fd >= 0 ? FileIdentity::of(fd) : std::nullopt;
    if (!identity)
        return -1;
    Mp3Analysis analysis(fd, path, *identity);
    double cpuAtIndex = 0;
    analysis.whenIndexed([&] { cpuAtIndex = cpuSeconds(RUSAGE_THREAD); });
    analysis.makeLevels([] { return false; });
    if (!analysis.levels()->complete())
        return -1;
    return (cpuSeconds(RUSAGE_THREAD) - cpuAtIndex) * 1000;
}

// Plays the file as the media service does (its decoder filling the ring on a thread of its
// own) to a device taking a buffer in real time, from the moment the file opens, which starts
// its analysis, until the analysis has made all the levels. Counts the buffers the device found
// the ring short of; -1 when the file cannot be played.
double underrunsWhileAnalysing(const QString& path)
{
    MediaStatus status = MediaStatus::Ok;
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(path, status);
    if (!decoder || !decoder->analysis())
        return -1;
    const std::shared_ptr<Mp3Analysis> analysis = decoder->analysis();
    const auto bufferTime =
        std::chrono::nanoseconds(qint64(outputBufferFrames) * 1000000000 / decoder->rate());
    SampleRing ring;
    DecoderFeed feed(std::move(decoder), ring);
    feed.restart(1, 0);
    // The service starts the sound once the ring is full.
    while (ring.filled() < SampleRing::capacity)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    int underruns = 0;
    int takenFromFront = 0;
    auto due = std::chrono::steady_clock::now();
    const auto levelsEnded = [&] { return analysis->indexed() && analysis->levels()->complete(); };
    while (!levelsEnded()) {
        due += bufferTime;
        std::this_thread::sleep_until(due);
        int wanted = outputBufferFrames;
        while (wanted > 0) {
            const SampleBlock* block = ring.readable();
            if (!block || block->endOfStream)
                break;
            const int taken = std::min(wanted, block->frames - takenFromFront);
            wanted -= taken;
            takenFromFront += taken;
            if (takenFromFront == block->frames) {
                takenFromFront = 0;
                if (ring.release() == SampleRing::capacity / 2)
                    feed.roomMade();
            }
        }
        if (wanted > 0)
            ++underruns;
    }
    return underruns;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString hourFile = dir.filePath(QStringLiteral("one hour.mp3"));
    if (!dir.isValid() || !writeHoursFile(hourFile, 1)) {
        std::fprintf(stderr, "levels_bench: cannot build the one-hour file\n");
        return 1;
    }
    waitForLevels(hourFile); // warms the page cache, and leaves nothing running behind
    const double hours =
        double(Mp3Analyses::shared().of(hourFile)->playLengthMs().value_or(0)) / msPerHour;
    if (hours <= 0) {
        std::fprintf(stderr, "levels_bench: the one-hour file has no length\n");
        return 1;
    }

    std::vector<double> levelsMs;
    std::vector<double> decodeMs;
    std::vector<double> underruns;
    for (int i = 0; i < repeats; ++i) {
        decodeMs.push_back(serviceDecodeCpuMs(hourFile));
        levelsMs.push_back(levelsCpuMs(hourFile));
    }
    for (int i = 0; i < repeats; ++i) {
        if (!touch(hourFile)) {
            std::fprintf(stderr, "levels_bench: cannot touch the one-hour file\n");
            return 1;
        }
        underruns.push_back(underrunsWhileAnalysing(hourFile));
    }
    for (const std::vector<double>* figures : {&levelsMs, &decodeMs, &underruns}) {
        if (std::any_of(figures->begin(), figures->end(), [](double v) { return v < 0; })) {
            std::fprintf(stderr, "levels_bench: a measurement failed\n");
            return 1;
        }
    }
    print("levels_vs_decode", median(levelsMs) / median(decodeMs));
    print("levels_cpu_ms_per_hour", median(levelsMs) / hours);
    print("service_decode_cpu_ms_per_hour", median(decodeMs) / hours);
    print("underruns_while_analysing", median(underruns));
    return 0;
}
