#include "DecodedAudio.h"

#include "mp3/Mp3Analysis.h"
#include "playback/Mp3Decoder.h"

#include <QTemporaryFile>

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
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return {};
    return decodeMp3File(file.fileName());
}
