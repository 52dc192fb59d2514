#include "DecodedAudio.h"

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
    audio.rate = decoder->rate();
    audio.channels = decoder->channels();
    audio.samples.resize(size_t(decoder->lengthFrames() * audio.channels));
    qint64 done = 0;
    while (done < decoder->lengthFrames()) {
        const int read = decoder->read(audio.samples.data() + done * audio.channels,
                                       int(std::min<qint64>(decoder->lengthFrames() - done, 4096)));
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
