// Prints the figure of the strip's waveform as "name: value" lines, each the median of several
// spans about the middle of a ten-hour 128 kbps file, the page cache warm:
//   strip_waveform_ms                 the waveform of a second in 1000 columns (1 ms a column,
//                                     the closest zoom), decoded from a few frames before the
//                                     span through the file's frame index (target <= 30)
//   strip_waveform_seek_no_index_ms   its peer: the same columns from a fresh decoder stream that
//                                     seeks to the span by itself, as the library does without
//                                     the index
#include "PlaybackBenchSupport.h"
#include "mp3/ByteWindow.h"
#include "mp3/ByteWindowSource.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Waveform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int hours = 10;
constexpr int columns = 1000;
constexpr int spans = 9;

double millisecondsOf(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The peer: a stream opened on the whole file, asked for the span's first sample, with no
// frame offsets handed to it; its samples go into columns as decodeWaveform's do.
std::vector<WaveformColumn> decodeBySeeking(const QString& path, qint64 first, qint64 end)
{
    ByteWindow file(path);
    ByteWindowSource source(file);
    const std::unique_ptr<Mpg123Stream> stream = Mpg123Stream::open(source);
    const std::optional<Mpg123Stream::Format> format = stream ? stream->format() : std::nullopt;
    if (!format || !stream->decodeAs16Bit(*format) || !stream->seek(first))
        return {};
    std::vector<std::int16_t> samples(size_t((end - first) * format->channels));
    size_t bytes = 0;
    const size_t wanted = samples.size() * sizeof(std::int16_t);
    while (bytes < wanted) {
        const size_t read =
            stream->read(reinterpret_cast<char*>(samples.data()) + bytes, wanted - bytes);
        if (read == 0)
            return {};
        bytes += read;
    }
    std::vector<WaveformColumn> drawn(columns);
    for (int c = 0; c < columns; ++c) {
        const auto from = samples.begin() + (c * (end - first) / columns) * format->channels;
        const auto to = samples.begin() + ((c + 1) * (end - first) / columns) * format->channels;
        const auto [low, high] = std::minmax_element(from, to);
        drawn[size_t(c)] = {float(*low) / 32768, float(*high) / 32768};
    }
    return drawn;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten hours.mp3"));
    if (!dir.isValid() || !writeHoursFile(path, hours)) {
        std::fprintf(stderr, "waveform_bench: cannot build the ten-hour file\n");
        return 1;
    }
    const Mp3FrameIndex index = Mp3FrameIndex::ofFile(path);
    if (!index.isMp3() || index.lengthSamples() < qint64(hours) * 3600 * index.sampleRate()) {
        std::fprintf(stderr, "waveform_bench: the ten-hour file has no length\n");
        return 1;
    }

    std::vector<double> ours;
    std::vector<double> peer;
    const qint64 span = index.sampleRate(); // a second: 1 ms a column
    for (int k = 0; k < spans; ++k) {
        const qint64 first = index.lengthSamples() / 2 + (k - spans / 2) * 7 * span;
        ours.push_back(millisecondsOf([&] {
            return decodeWaveform(path, index, first, first + span, columns).size() ==
                   size_t(columns);
        }));
        peer.push_back(millisecondsOf(
            [&] { return decodeBySeeking(path, first, first + span).size() == size_t(columns); }));
    }
    if (std::any_of(ours.begin(), ours.end(), [](double v) { return v < 0; }) ||
        std::any_of(peer.begin(), peer.end(), [](double v) { return v < 0; })) {
        std::fprintf(stderr, "waveform_bench: a span could not be decoded\n");
        return 1;
    }
    print("strip_waveform_ms", median(ours));
    print("strip_waveform_seek_no_index_ms", median(peer));
    return 0;
}
