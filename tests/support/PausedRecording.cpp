/*
 * Synthesises a recording from one table of passages and has ffmpeg encode it. pcm() and
 * silences() both walk that table, so the samples and the reported pauses agree by construction.
 * Changing a passage moves every later pause.
 */
#include "PausedRecording.h"

#include "GeneratedFiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <cmath>

namespace {

constexpr int rate = 44100;

struct Passage
{
    double seconds;
    bool tone;
};

// Tones and pauses alternate; the pauses fall at 3-3.3, 6.3-7.1, 10.1-11.6 and 14.6-17.6 s.
const QList<Passage> recording{{3, true},    {0.3, false}, {3, true},  {0.8, false}, {3, true},
                               {1.5, false}, {3, true},    {3, false}, {3, true}};

// 16-bit little-endian samples: each tone a pitch of its own, the noise the same every time.
QByteArray pcm()
{
    // The fixed seed makes the noise repeat from run to run.
    QRandomGenerator noise(7);
    QByteArray bytes;
    double frequency = 330;
    for (const Passage& passage : recording) {
        // Rounded, because a product such as 0.3 * 44100 may land just below the whole number
        // 13230.
        const qint64 count = qint64(std::llround(passage.seconds * rate));
        for (qint64 i = 0; i < count; ++i) {
            // -32 to 32, about a thousandth of full scale. With the tone's 16384, half of full
            // scale, the peak is 16416 and fits 16 bits.
            double value = int(noise.bounded(65)) - 32;
            if (passage.tone)
                value += 16384 * std::sin(2 * M_PI * frequency * double(i) / rate);
            const qint16 sample = qint16(std::lround(value));
            // Low byte first whatever the machine's byte order, to match "s16le" in make().
            bytes += char(sample & 0xFF);
            bytes += char((sample >> 8) & 0xFF);
        }
        // The five tones are 330, 440, 550, 660 and 770 Hz.
        if (passage.tone)
            frequency += 110;
    }
    return bytes;
}

} // namespace

namespace PausedRecording {

QList<std::pair<double, double>> silences()
{
    QList<std::pair<double, double>> found;
    double at = 0;
    for (const Passage& passage : recording) {
        if (!passage.tone)
            found.append({at, at + passage.seconds});
        at += passage.seconds;
    }
    return found;
}

QString make(const QString& folder, const QString& name, const QStringList& encoderOptions)
{
    const QString raw = folder + "/" + name + ".pcm";
    // The raw samples stay in the folder as name.pcm, beside the MP3.
    writeFile(raw, pcm());
    const QString path = folder + '/' + name;
    QProcess ffmpeg;
    // ffmpeg applies options to the file that follows them, so the format stands before the raw
    // input and the encoder options before the output path.
    ffmpeg.start("ffmpeg",
                 QStringList{"-v", "error", "-y", "-f", "s16le", "-ar", "44100", "-ac", "1", "-i",
                             raw, "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata",
                             "title=Lecture", "-metadata", "artist=Speaker"} +
                     encoderOptions + QStringList{path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        qFatal("ffmpeg is not installed or failed: scripts/install-deps installs it");
    return path;
}

} // namespace PausedRecording
