/*
 * Cuts the source into a temporary folder and reads the result back before the folder goes; start
 * and end count at the source's own rate.
 */
#include "SampleCut.h"

#include "GeneratedFiles.h"
#include "RecordingProgress.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"

#include <QTemporaryDir>

QByteArray sampleCutBytes(const QString& source, qint64 start, qint64 end)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("cut.mp3"));
    const AudioTimes times(source, 0);
    RecordingProgress bar;
    CutSamples(times, target, {start, end, times.index().sampleRate()}, bar);
    return readFile(target);
}
