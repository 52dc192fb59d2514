/*
 * Runs ffprobe and turns its "TAG:name=value" lines into a map, skipping other lines.
 */
#include "FfprobeTags.h"

#include <QProcess>

QMap<QString, QString> ffprobeTags(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", path});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitStatus() != QProcess::NormalExit)
        qFatal("ffprobe is not installed: scripts/install-deps installs it");
    QMap<QString, QString> tags;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
        // The first "=" ends the name, so a value may hold more of them: in "TAG:title=A=B" it is
        // at 9, giving "title" and "A=B".
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith("TAG:") && equals > 0)
            tags.insert(QString::fromUtf8(line.mid(4, equals - 4)),
                        QString::fromUtf8(line.mid(equals + 1)));
    }
    return tags;
}
