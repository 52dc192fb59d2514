#pragma once

#include "mp3/FrameLevels.h"

#include <cstdint>
#include <memory>
#include <vector>

// The summaries of a file's frame levels over blocks of frames, for a reader that sums up long
// ranges again and again: the range of a whole file then adds some thousands of blocks, not
// millions of frames. Made on the reader's thread, block by block as the levels arrive.
class FrameLevelBlocks
{
public:
    static constexpr qsizetype blockFrames = 64;

    // quietestDb as FrameLevels::summary takes it, the same for every range.
    FrameLevelBlocks(std::shared_ptr<const FrameLevels> levels, float quietestDb);

    // Sums up the blocks whose frames have all been levelled since the last call.
    void catchUp();
    // What FrameLevels::summary(first, end, quietestDb) gives, to the bit.
    FrameLevels::Summary summary(qsizetype first, qsizetype end) const;

private:
    // In steps of FrameLevels::stepDb below full scale, where louder is fewer.
    struct Steps
    {
        unsigned fewest = 255;
        std::uint64_t sum = 0; // each frame's steps, no more than the quietest level's
        void add(const Steps& more)
        {
            fewest = std::min(fewest, more.fewest);
            sum += more.sum;
        }
    };
    Steps stepsOf(qsizetype first, qsizetype end) const;

    std::shared_ptr<const FrameLevels> m_levels;
    unsigned m_ceiling; // the quietest level, in steps
    std::vector<Steps> m_blocks;
};
