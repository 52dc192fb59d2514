#include "surgery/PartBoundaries.h"

#include <algorithm>

QList<qint64> equalTimeBoundaries(const Mp3FrameIndex& index, int parts)
{
    const qsizetype frames = qsizetype(index.frames().size());
    if (parts < 1 || parts > frames)
        return {};
    // The parts play as their frames decode: the first without the samples the player skips at
    // its start, the last with every sample of its frames, since no header of a later part tells
    // the encoder's padding. Each boundary is the frame whose audio starts nearest to its share.
    const qint64 perFrame = index.samplesPerFrame();
    const qint64 skipped = index.skippedSamples();
    const qint64 decoded = qint64(frames) * perFrame - skipped;
    QList<qint64> boundaries{0};
    qsizetype previous = 0;
    for (int part = 1; part < parts; ++part) {
        const qint64 share = decoded * part / parts;
        const qsizetype nearest = qsizetype((2 * (share + skipped) + perFrame) / (2 * perFrame));
        // Every part keeps at least one frame, even where frames are shorter than the shares.
        const qsizetype frame = std::clamp(nearest, previous + 1, frames - (parts - part));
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

std::vector<std::ptrdiff_t> startFrames(const Mp3FrameIndex& index, const QList<qint64>& boundaries)
{
    const std::vector<Mp3Frame>& frames = index.frames();
    std::vector<std::ptrdiff_t> starts;
    for (qsizetype i = 1; i + 1 < boundaries.size(); ++i) {
        const auto frame = std::lower_bound(
            frames.begin(), frames.end(), boundaries[i],
            [](const Mp3Frame& candidate, qint64 offset) { return candidate.offset < offset; });
        starts.push_back(frame - frames.begin());
    }
    return starts;
}

QList<qint64> frameStartBoundaries(const Mp3FrameIndex& index,
                                   const std::vector<std::ptrdiff_t>& starts)
{
    QList<qint64> boundaries{0};
    for (const std::ptrdiff_t frame : starts)
        boundaries.append(index.frames()[size_t(frame)].offset);
    boundaries.append(index.fileSize());
    return boundaries;
}
