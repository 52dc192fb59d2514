// Prints, each a median of three runs:
//   pause_divide_vs_mp3splt    varnosk-cli divide --at-pauses of a one-hour MP3 not opened before,
//                              against mp3splt -s -p th=-40,min=1 of the same file, both followed
//                              by sync (target: at most 0.25)
//   pause_boundaries_outside   parts of the recording with known pauses that start outside every
//                              pause (target: 0)
//   pauses_missed              pauses of at least the minimum that start no part (target: 0)
#include "BenchSupport.h"
#include "Mp3Audio.h"
#include "PausedRecording.h"
#include "mp3/Mp3FrameIndex.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr int Runs = 3;
constexpr double MinPauseSeconds = 1.0;
// The pieces of the paused hour, each a tone and a pause after it: a part each.
constexpr int PausedHourParts = 300;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        stopBenchmark("cannot read " + path);
    return file.readAll();
}

// An hour of 10 s tones, each followed by 2 s of silence: one piece encoded, its frames repeated.
QString writePausedHour(const QDir& dir)
{
    const QString piece = dir.filePath("piece.mp3");
    encodeFramesOnly("sine=frequency=440:duration=10,apad=pad_dur=2", piece);
    const QString hour = dir.filePath("hour.mp3");
    writeRepeated(hour, readAll(piece), PausedHourParts);
    QFile::remove(piece);
    return hour;
}

void divideAnHour(const QDir& dir)
{
    const QString hour = writePausedHour(dir);
    const QString ours = dir.filePath("ours");
    const QString peer = dir.filePath("peer");
    // mp3splt keeps the silences it found in mp3splt.log, in the folder it runs in, and a later run
    // on the same file reads them from there instead of decoding: each of its runs starts without.
    const QString peerLog = QDir::current().filePath("mp3splt.log");
    const auto startRun = [&](const QString& folder) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile::remove(peerLog);
        settleDisk();
        warmCache(hour);
    };
    // A new process each run: the file's analysis is made afresh, as for a file not opened.
    const Timings divide =
        medianOf(Runs,
                 {[&] { startRun(ours); },
                  [&] {
                      runTool(VARNOSK_CLI, {"divide", hour, ours, "--at-pauses", "--quiet"});
                      runTool("sync", {});
                  }},
                 {[&] { startRun(peer); },
                  [&] {
                      runTool("mp3splt", {"-q", "-s", "-p", "th=-40,min=1", "-d", peer, hour});
                      runTool("sync", {});
                  }});
    // Both did the work: a part at every pause.
    for (const QString& folder : {ours, peer}) {
        if (QDir(folder).entryList(QDir::Files).size() != PausedHourParts)
            stopBenchmark(folder + " does not hold a part for every pause");
    }
    printFigure("pause_divide_ms", divide.ours);
    printFigure("mp3splt_pause_split_ms", divide.peer);
    printFigure("pause_divide_vs_mp3splt", divide.ratio);
    for (const QString& folder : {ours, peer})
        QDir(folder).removeRecursively();
    QFile::remove(peerLog);
    QFile::remove(hour);
}

// The seconds at which each part after the first starts in the source.
std::vector<double> partStarts(const QString& source, const QDir& folder)
{
    const QByteArray bytes = readAll(source);
    const Mp3FrameIndex index = Mp3FrameIndex::ofBytes(bytes);
    std::vector<double> starts;
    const QStringList parts = folder.entryList({"Varnosk*.mp3"}, QDir::Files);
    for (int n = 2; n <= parts.size(); ++n) {
        const QByteArray audio =
            joinedAudioOf(readAll(folder.filePath(QString("Varnosk%1.mp3").arg(n))));
        const qint64 offset = bytes.indexOf(audio);
        const auto& frames = index.frames();
        const auto frame = std::find_if(frames.begin(), frames.end(),
                                        [offset](const auto& f) { return f.offset == offset; });
        if (offset < 0 || frame == frames.end())
            stopBenchmark("a part's audio is not the source's");
        starts.push_back(double(index.frameStartSample(frame - frames.begin())) /
                         index.sampleRate());
    }
    return starts;
}

void boundariesOfKnownPauses(const QDir& dir)
{
    std::vector<double> outside;
    std::vector<double> missed;
    for (int run = 0; run < Runs; ++run) {
        const QString source = PausedRecording::make(dir.path(), "talk.mp3", {"-b:a", "128k"});
        const QString folder = dir.filePath("talk-parts");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // At frame edges, so that each part's frames are found among the source's; the boundary
        // is the same pause, the part starting at most a frame before its sample.
        runTool(VARNOSK_CLI, {"divide", source, folder, "--at-pauses", "--keep-frames", "--quiet"});
        const std::vector<double> starts = partStarts(source, QDir(folder));
        const QList<std::pair<double, double>> silences = PausedRecording::silences();
        const auto within = [](double at, const std::pair<double, double>& silence) {
            return at >= silence.first && at <= silence.second;
        };
        outside.push_back(double(std::count_if(starts.begin(), starts.end(), [&](double at) {
            return std::none_of(silences.begin(), silences.end(),
                                [&](const auto& silence) { return within(at, silence); });
        })));
        missed.push_back(
            double(std::count_if(silences.begin(), silences.end(), [&](const auto& silence) {
                return silence.second - silence.first >= MinPauseSeconds &&
                       std::none_of(starts.begin(), starts.end(),
                                    [&](double at) { return within(at, silence); });
            })));
        QDir(folder).removeRecursively();
        QFile::remove(source);
    }
    printFigure("pause_boundaries_outside", median(outside));
    printFigure("pauses_missed", median(missed));
}

void measure(const QDir& dir, const QStringList&)
{
    boundariesOfKnownPauses(dir);
    divideAnHour(dir);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
