/*
 * Decodes MP3 files to interleaved 16-bit samples with the player's decoder and compares such
 * runs. Decoding from memory and decoding several files in a row both go through decodeMp3File,
 * which gives an empty result when no decoder opens. The comparisons tell the first mismatch as
 * text a test can print.
 */
#include "DecodedAudio.h"

#include "mp3/Mp3Analysis.h"
#include "playback/Mp3Decoder.h"

#include <QTemporaryFile>
#include <cstdlib>

// Needs at least one channel and a position below length(): in stereo, position 3 averages values
// 6 and 7.
double DecodedAudio::mono(qint64 at) const
{
    double sum = 0;
    for (int channel = 0; channel < channels; ++channel)
        sum += samples[size_t(at * channels + channel)];
    return sum / channels;
}

DecodedAudio decodeMp3File(const QString& path)
{
    DecodedAudio audio;
    MediaStatus status = MediaStatus::Ok;
    const std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(path, status);
    if (!decoder)
        return audio;
    // As the player plays it once the file's analysis has ended, whose clock the decoder follows.
    if (decoder->analysis())
        decoder->analysis()->index();
    audio.rate = decoder->rate();
    audio.channels = decoder->channels();
    // To the end the decoder meets: the length it tells may be an estimate until the file's
    // analysis ends.
    constexpr int block = 4096;
    qint64 done = 0;
    // Each turn makes room for one more block and reads straight behind what is done, counted per
    // channel. Zero or less ends the loop, and the last resize drops the room left unused.
    for (;;) {
        audio.samples.resize(size_t((done + block) * audio.channels));
        const int read = decoder->read(audio.samples.data() + done * audio.channels, block);
        if (read <= 0)
            break;
        done += read;
    }
    audio.samples.resize(size_t(done * audio.channels));
    return audio;
}

DecodedAudio decodeMp3(QByteArrayView bytes)
{
    QTemporaryFile file;
    // The flush matters because the decoder opens the file by name and would miss bytes still
    // buffered here.
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return {};
    return decodeMp3File(file.fileName());
}

std::vector<qint16> decodedInARow(const QStringList& paths)
{
    std::vector<qint16> played;
    for (const QString& path : paths) {
        const DecodedAudio decoded = decodeMp3File(path);
        played.insert(played.end(), decoded.samples.begin(), decoded.samples.end());
    }
    return played;
}

QString differenceBeyondOneLsb(const std::vector<qint16>& played, const std::vector<qint16>& whole)
{
    if (played.size() != whole.size())
        return QStringLiteral("%1 values played where the whole gives %2")
            .arg(played.size())
            .arg(whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        if (std::abs(played[i] - whole[i]) > 1)
            return QStringLiteral("value %1 is %2 where the whole gives %3")
                .arg(i)
                .arg(played[i])
                .arg(whole[i]);
    }
    return {};
}

QString firstDifference(const qint16* actual, const qint16* expected, qint64 count, int channels,
                        int tolerance)
{
    for (qint64 i = 0; i < count; ++i) {
        // In a stereo run, value 7 is reported as sample 3, channel 1.
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
            return QStringLiteral("sample %1 (channel %2): %3 where the source has %4")
                .arg(i / channels)
                .arg(i % channels)
                .arg(actual[i])
                .arg(expected[i]);
    }
    return {};
}
