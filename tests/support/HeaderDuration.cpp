/*
 * Asks ffprobe for the duration in seconds and scales it to samples.
 */
#include "HeaderDuration.h"

#include <QProcess>
#include <QStandardPaths>

qint64 headerDurationSamples(const QString& path, int rate)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        return -1;
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration",
                                              "-of", "default=nw=1:nk=1", path});
    if (!ffprobe.waitForFinished(30000))
        return -1;
    // "nk=1" leaves the bare number: "1.500000" at 44100 gives 66150. Output that is not a number
    // gives 0, not -1.
    return qRound64(ffprobe.readAllStandardOutput().trimmed().toDouble() * rate);
}
