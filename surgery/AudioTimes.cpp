#include "surgery/AudioTimes.h"

#include "mp3/Mp3Analyses.h"
#include "surgery/TimeToBytes.h"

#include <cmath>

AudioTimes::AudioTimes(const QString& file, qint64 playSeconds)
    : m_file(file), m_playSeconds(playSeconds), m_analysis(Mp3Analyses::shared().of(file)),
      m_index(m_analysis->index())
{
}

AudioTimes::AudioTimes(const QString& file, Mp3FrameIndex index, qint64 playSeconds)
    : m_file(file), m_playSeconds(playSeconds),
      m_ownIndex(std::make_shared<const Mp3FrameIndex>(std::move(index))), m_index(*m_ownIndex)
{
}

qint64 AudioTimes::bytesBefore(double seconds) const
{
    if (!isMp3())
        return ::bytesBefore(seconds, fileSize(), m_playSeconds, m_file);
    // The player's clock counts whole milliseconds.
    const double ms = std::round(seconds * 1000);
    if (!(ms > 0))
        return 0;
    if (ms >= double(m_index.lengthMs()))
        return fileSize();
    return m_index.byteAtMs(qint64(ms));
}

qint64 AudioTimes::bytesBeforeSample(qint64 sample) const
{
    if (sample <= 0)
        return 0;
    if (sample >= m_index.lengthSamples())
        return fileSize();
    return m_index.frames()[size_t(m_index.frameAtSample(sample))].offset;
}

SurgeryError unknownPlayLength(const QString& file, const QString& reason)
{
    return SurgeryError(SurgeryError::TypeMismatch,
                        QStringLiteral("Cannot tell how long \"%1\" plays: %2").arg(file, reason));
}
