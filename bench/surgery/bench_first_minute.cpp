// Prints, each a median of three runs beside its peer, both flushed to disk:
//   cli_cut_first_minute_vs_ffmpeg_copy   varnosk-cli cut of 0:00-1:00 of the 1 GiB 128 kbit/s
//                                         tone MP3 against ffmpeg -ss 0 -t 60 -c copy
//                                         (target: at most 0.5)
//   cli_cut_first_minute_headerless_vs_ffmpeg_copy
//                                         the same of a 10-hour recording of music as stream
//                                         recorders write one: no header frame, the tail of a
//                                         frame before the first and an APE tag after the last,
//                                         which leave it to the decoder library's scan, and songs
//                                         that start in silence, whose first frames carry the
//                                         encoder's name (target: at most 0.5)
// (The index of the whole file against cat is bench_open's open_scan_vs_cat.)
#include "BenchSupport.h"
#include "TagBytes.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 GiB = qint64(1) << 30;
constexpr qint64 tenHoursAt128k = qint64(10) * 3600 * 128000 / 8;
constexpr int Runs = 3;

// A song of 30 s that starts in a second of digital silence, so that the encoder writes its name
// into the spare bytes of the first frames: chords that swell, a chirp and a burst of noise every
// quarter second.
const QString song = QStringLiteral(
    "aevalsrc=gte(t\\,1)*(0.2*sin(2*PI*220*t)*(1+0.5*sin(2*PI*0.7*t))+0.15*sin(2*PI*277.2*t)"
    "+0.15*sin(2*PI*(200+100*mod(t\\,10))*t)+lt(mod(t\\,0.25)\\,0.03)*(random(0)-0.5))"
    "|gte(t\\,1)*(0.2*sin(2*PI*196*t)+0.15*sin(2*PI*246.9*t)*(1+0.5*sin(2*PI*0.5*t))"
    "+lt(mod(t\\,0.25)\\,0.03)*(random(1)-0.5)):s=44100:d=30");

// A recording of the song over and over that starts in the middle of a frame, with an APE tag at
// its end.
QString writeRecording(const QString& path)
{
    const QString piece = path + ".song.mp3";
    encodeFramesOnly(song, piece);
    QFile songFile(piece);
    QFile recording(path);
    if (!songFile.open(QIODevice::ReadOnly) || !recording.open(QIODevice::WriteOnly))
        stopBenchmark("cannot write the recording");
    const QByteArray frames = songFile.readAll();
    songFile.remove();
    if (frames.size() < 4096)
        stopBenchmark("cannot encode the song");
    recording.write(frames.mid(200, 218)); // the tail of a frame whose start was not recorded
    const QByteArray block = frames.repeated((8 << 20) / frames.size());
    for (qint64 written = 0; written < tenHoursAt128k; written += block.size())
        recording.write(block);
    recording.write(tagSampleBytes(TagSample::ApeWithHeader, 1));
    return path;
}

// Prints the cut of the first minute of source against ffmpeg's, as name_ms, ffmpeg_copy_name_ms
// and name_vs_ffmpeg_copy.
void compareFirstMinute(const QDir& dir, const QString& source, const QString& name)
{
    const QString ours = dir.filePath("first-minute-cli.mp3");
    const QString peer = dir.filePath("first-minute-ffmpeg.mp3");
    const auto startRun = [&](const QString& output) {
        QFile::remove(output);
        settleDisk();
        warmCache(source);
    };
    const Timings cut = medianOf(
        Runs,
        {[&] { startRun(ours); },
         [&] {
             runTool(VARNOSK_CLI, {"cut", source, ours, "--from", "0", "--to", "60", "--quiet"});
         }},
        {[&] { startRun(peer); },
         [&] {
             runTool("ffmpeg", {"-v", "error", "-y", "-ss", "0", "-i", source, "-t", "60", "-c",
                                "copy", peer});
             runTool("sync", {peer});
         }});
    printFigure(qPrintable(QStringLiteral("cli_cut_%1_ms").arg(name)), cut.ours);
    printFigure(qPrintable(QStringLiteral("ffmpeg_copy_%1_ms").arg(name)), cut.peer);
    printFigure(qPrintable(QStringLiteral("cli_cut_%1_vs_ffmpeg_copy").arg(name)), cut.ratio);
    for (const QString& path : {ours, peer})
        QFile::remove(path);
}

void measure(const QDir& dir, const QStringList&)
{
    const ToneMp3 tone = writeToneMp3(dir.filePath("long.mp3"), GiB);
    compareFirstMinute(dir, tone.path, "first_minute");
    QFile::remove(tone.path);

    const QString recording = writeRecording(dir.filePath("recording.mp3"));
    compareFirstMinute(dir, recording, "first_minute_headerless");
    QFile::remove(recording);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
