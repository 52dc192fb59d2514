#include "mp3/Waveform.h"

#include "mp3/Mp3FrameIndex.h"

#include <algorithm>

std::vector<WaveformColumn> decodeWaveform(const QString& path, const Mp3FrameIndex& index,
                                           qint64 firstSample, qint64 endSample, int columns)
{
    Q_UNUSED(path);
    Q_UNUSED(index);
    Q_UNUSED(firstSample);
    Q_UNUSED(endSample);
    return std::vector<WaveformColumn>(size_t(std::max(columns, 0)));
}
