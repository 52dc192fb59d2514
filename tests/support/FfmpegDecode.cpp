/*
 * Runs ffmpeg to its end, then counts the PCM bytes on stdout and gathers the non-blank lines of
 * stderr.
 */
#include "FfmpegDecode.h"

#include <QProcess>

FfmpegDecoded ffmpegDecode(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "warning", "-nostdin", "-i", path, "-f", "s16le", "-ac", "1", "-"});
    FfmpegDecoded decoded;
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qFatal("ffmpeg could not decode %s: scripts/install-deps installs it", qPrintable(path));
    // "-ac 1" mixes down to one channel of 16-bit samples, so 88200 bytes are 44100 samples per
    // channel.
    decoded.samples = ffmpeg.readAllStandardOutput().size() / 2;
    for (const QByteArray& line : ffmpeg.readAllStandardError().split('\n'))
        if (!line.trimmed().isEmpty())
            decoded.warnings << QString::fromUtf8(line.trimmed());
    return decoded;
}
