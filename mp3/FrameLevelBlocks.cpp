/*
 * Sums up frame levels over long ranges from totals kept for each whole block of frames. catchUp
 * adds blocks as levels are published, and summary uses the blocks made so far, reading the
 * remaining frames one by one.
 */
#include "mp3/FrameLevelBlocks.h"

#include <algorithm>

FrameLevelBlocks::FrameLevelBlocks(std::shared_ptr<const FrameLevels> levels, float quietestDb)
    : m_levels(std::move(levels)),
      m_ceiling(unsigned(std::clamp(-quietestDb / FrameLevels::stepDb, 0.0f, 255.0f)))
{
}

void FrameLevelBlocks::catchUp()
{
    // A part-filled block waits: 130 levelled frames make 2 blocks, and frames 128 and 129 are
    // read singly.
    const qsizetype whole = m_levels->framesLevelled() / blockFrames;
    m_blocks.reserve(size_t(m_levels->frameCount() / blockFrames));
    while (qsizetype(m_blocks.size()) < whole) {
        const qsizetype first = qsizetype(m_blocks.size()) * blockFrames;
        m_blocks.push_back(stepsOf(first, first + blockFrames));
    }
}

FrameLevelBlocks::Steps FrameLevelBlocks::stepsOf(qsizetype first, qsizetype end) const
{
    Steps steps;
    for (qsizetype k = first; k < end; ++k) {
        // A level is a whole number of steps, so the division is exact.
        const auto step = unsigned(-m_levels->peakDb(k) / FrameLevels::stepDb);
        // Only the sum is capped: with a ceiling of 120, a frame at step 200 adds 120 but offers
        // 200 as the fewest.
        steps.add({step, std::min(step, m_ceiling)});
    }
    return steps;
}

FrameLevels::Summary FrameLevelBlocks::summary(qsizetype first, qsizetype end) const
{
    first = std::max<qsizetype>(first, 0);
    end = std::min(end, m_levels->framesLevelled());
    // Rounds first up and end down: frames 10 to 200 use blocks 1 and 2, with 10..63 and 192..199
    // read singly.
    const qsizetype firstBlock = (first + blockFrames - 1) / blockFrames;
    const qsizetype endBlock = std::min(end / blockFrames, qsizetype(m_blocks.size()));
    if (endBlock <= firstBlock)
        return m_levels->summary(first, end, -FrameLevels::stepDb * float(m_ceiling));
    // The frames before the first whole block, the blocks, and the frames after the last.
    Steps steps = stepsOf(first, firstBlock * blockFrames);
    for (qsizetype b = firstBlock; b < endBlock; ++b)
        steps.add(m_blocks[size_t(b)]);
    steps.add(stepsOf(endBlock * blockFrames, end));
    return {-FrameLevels::stepDb * float(steps.fewest),
            -FrameLevels::stepDb * float(double(steps.sum) / double(end - first))};
}
