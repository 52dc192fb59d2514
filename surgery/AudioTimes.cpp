/*
 * Maps times and samples to byte offsets and hands out frame levels. The index comes either from
 * the shared analysis or from the caller, and m_index refers to whichever it is, so the lookups
 * need not tell them apart. Only the shared analysis can supply levels.
 */
#include "surgery/AudioTimes.h"

#include "mp3/Mp3Analyses.h"
#include "mp3/Mp3Analysis.h"
#include "surgery/ProgressSink.h"
#include "surgery/TimeToBytes.h"

#include <cmath>

namespace {

const Mp3FrameIndex& indexOf(Mp3Analysis& analysis, ProgressSink* bar)
{
    // The bar is told first, because index() may block until the analysis is done.
    if (bar && !analysis.indexed())
        bar->waitingForTheFile();
    return analysis.index();
}

} // namespace

// m_index refers into what m_analysis holds, so m_analysis must stay declared before it.
AudioTimes::AudioTimes(const QString& file, qint64 playSeconds, ProgressSink* bar)
    : m_file(file), m_playSeconds(playSeconds), m_analysis(Mp3Analyses::shared().of(file)),
      m_index(indexOf(*m_analysis, bar))
{
}

AudioTimes::AudioTimes(const QString& file, Mp3FrameIndex index, qint64 playSeconds)
    : m_file(file), m_playSeconds(playSeconds),
      m_ownIndex(std::make_shared<const Mp3FrameIndex>(std::move(index))), m_index(*m_ownIndex)
{
}

std::vector<float> AudioTimes::framePeaksDb(ProgressSink* bar) const
{
    if (!m_analysis)
        return {};
    if (bar) {
        const std::shared_ptr<const FrameLevels> made = m_analysis->levels();
        if (!made || !made->complete())
            bar->waitingForTheFile();
    }
    const std::shared_ptr<const FrameLevels> levels = m_analysis->completeLevels();
    return levels ? levels->peaksDb() : std::vector<float>();
}

qint64 AudioTimes::bytesBefore(double seconds) const
{
    // The :: reaches the free function, which the member of the same name hides.
    if (!isMp3())
        return ::bytesBefore(seconds, fileSize(), m_playSeconds, m_file);
    // The player's clock counts whole milliseconds.
    const double ms = std::round(seconds * 1000);
    // Written as a negation so that NaN also gives 0.
    if (!(ms > 0))
        return 0;
    // Compared as doubles, so a huge time returns here before the cast to qint64 could overflow.
    if (ms >= double(m_index.lengthMs()))
        return fileSize();
    return m_index.byteAtMs(qint64(ms));
}

qint64 AudioTimes::bytesBeforeSample(qint64 sample) const
{
    if (sample <= 0)
        return 0;
    // Returning here keeps the frame lookup below to samples inside the length.
    if (sample >= m_index.lengthSamples())
        return fileSize();
    return m_index.frames()[size_t(m_index.frameAtSample(sample))].offset;
}

SurgeryError unknownPlayLength(const QString& file, const QString& reason)
{
    return SurgeryError(SurgeryError::TypeMismatch,
                        QStringLiteral("Cannot tell how long \"%1\" plays: %2").arg(file, reason));
}
