#include "surgery/PartBoundaries.h"

#include <algorithm>

QList<qint64> equalTimeBoundaries(const Mp3FrameIndex& index, int parts)
{
    const qsizetype frames = qsizetype(index.frames().size());
    if (parts < 1 || parts > frames)
        return {};
    QList<qint64> boundaries{0};
    qsizetype previous = 0;
    for (int part = 1; part < parts; ++part) {
        const qint64 sample = index.lengthSamples() * part / parts;
        // Every part keeps at least one frame, even where frames are shorter than the shares.
        const qsizetype frame =
            std::clamp(index.frameAtSample(sample), previous + 1, frames - (parts - part));
        boundaries.append(index.frames()[size_t(frame)].offset);
        previous = frame;
    }
    boundaries.append(index.fileSize());
    return boundaries;
}

QList<qint64> equalByteBoundaries(qint64 size, int parts)
{
    if (parts < 1 || size / parts == 0)
        return {};
    QList<qint64> boundaries;
    for (int part = 0; part < parts; ++part)
        boundaries.append(part * (size / parts));
    boundaries.append(size);
    return boundaries;
}

QList<qint64> divideBoundaries(const Mp3FrameIndex& index, int parts)
{
    return index.isMp3() ? equalTimeBoundaries(index, parts)
                         : equalByteBoundaries(index.fileSize(), parts);
}
