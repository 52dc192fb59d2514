// Prints the frame index figures, each beside its peer, from a warm page cache:
//   index_ms_per_hour_cbr, _vbr   building the index of an hour of 128 kbit/s CBR and of
//                                 variable bitrate at LAME -V 2 (target: at most 50 each)
//   index_ms_per_hour             the larger of the two
//   player_open_ms_per_hour       the peer: the player's decoder opening the same files, which
//                                 scans every frame for the exact length (the larger of the two)
//   index_ms_per_gib_data         the index of random data, which it dismisses as data
#include "BenchSupport.h"
#include "mp3/Mp3FrameIndex.h"
#include "playback/Mp3Decoder.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

constexpr double msPerHour = 3600.0 * 1000.0;
constexpr int Runs = 7;
constexpr qint64 MiB = 1 << 20;

struct HourFile
{
    QString path;
    double hours = 0;
};

double bestMs(const std::function<void()>& action)
{
    double best = 1e300;
    for (int run = 0; run < Runs; ++run)
        best = std::min(best, millisecondsOf(action));
    return best;
}

// The header frame of piece, then its audio frames laid back to back until they last an hour.
HourFile hourOf(const QString& piecePath, const QString& path)
{
    const Mp3FrameIndex piece = Mp3FrameIndex::ofFile(piecePath);
    if (!piece.isMp3() || !piece.headerFrame())
        stopBenchmark("the encoded piece is no MP3 file with a header frame");
    QFile file(piecePath);
    if (!file.open(QIODevice::ReadOnly))
        stopBenchmark("cannot read " + piecePath);
    const QByteArray bytes = file.readAll();
    const qint64 audioStart = piece.frames().front().offset;
    const QByteArray audio = bytes.mid(audioStart, piece.frames().back().end() - audioStart);
    const double pieceMs =
        double(piece.frames().size()) * piece.samplesPerFrame() * 1000 / piece.sampleRate();
    const qint64 copies = qint64(msPerHour / pieceMs) + 1;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(piece.headerFrame()->info.bytes) < 0)
        stopBenchmark("cannot write " + path);
    for (qint64 copy = 0; copy < copies; ++copy) {
        if (out.write(audio) != audio.size())
            stopBenchmark("cannot write " + path);
    }
    out.close();
    warmCache(path);
    return {path, copies * pieceMs / msPerHour};
}

// ms per hour of building the index of the file, and of the player's decoder opening it.
std::pair<double, double> measureHour(const HourFile& hour)
{
    const double index = bestMs([&] {
        if (!Mp3FrameIndex::ofFile(hour.path).isMp3())
            stopBenchmark(hour.path + " is taken for data");
    });
    const double open = bestMs([&] {
        MediaStatus status = MediaStatus::Ok;
        if (!Mp3Decoder::open(hour.path, status))
            stopBenchmark("the player cannot open " + hour.path);
    });
    return {index / hour.hours, open / hour.hours};
}

void measure(const QDir& dir, const QStringList&)
{
    const QString cbrPiece = dir.filePath("cbr.mp3");
    const QString vbrPiece = dir.filePath("vbr.mp3");
    // A tone under pink noise, so that -V 2 spends bits as on music.
    const QStringList source{"-v",
                             "error",
                             "-y",
                             "-f",
                             "lavfi",
                             "-i",
                             "anoisesrc=color=pink:amplitude=0.3:duration=30:sample_rate=44100",
                             "-f",
                             "lavfi",
                             "-i",
                             "sine=frequency=440:duration=30:sample_rate=44100",
                             "-filter_complex",
                             "amix=inputs=2,aformat=channel_layouts=stereo"};
    runTool("ffmpeg", source + QStringList{"-c:a", "libmp3lame", "-b:a", "128k", cbrPiece});
    runTool("ffmpeg", source + QStringList{"-c:a", "libmp3lame", "-q:a", "2", vbrPiece});

    const auto [cbrIndex, cbrOpen] = measureHour(hourOf(cbrPiece, dir.filePath("cbr-hour.mp3")));
    QFile::remove(dir.filePath("cbr-hour.mp3"));
    const auto [vbrIndex, vbrOpen] = measureHour(hourOf(vbrPiece, dir.filePath("vbr-hour.mp3")));
    QFile::remove(dir.filePath("vbr-hour.mp3"));
    printFigure("index_ms_per_hour_cbr", cbrIndex);
    printFigure("index_ms_per_hour_vbr", vbrIndex);
    printFigure("index_ms_per_hour", std::max(cbrIndex, vbrIndex));
    printFigure("player_open_ms_per_hour", std::max(cbrOpen, vbrOpen));

    const QString data = dir.filePath("random.bin");
    writeRandomFile(data, 256 * MiB, 4);
    warmCache(data);
    const double dataMs = bestMs([&] {
        if (Mp3FrameIndex::ofFile(data).isMp3())
            stopBenchmark("random data is taken for MP3");
    });
    printFigure("index_ms_per_gib_data", dataMs * 4);
    QFile::remove(data);
}

} // namespace

int main(int argc, char* argv[])
{
    return runBenchmark(argc, argv, measure);
}
