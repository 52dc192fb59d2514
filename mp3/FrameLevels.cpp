/*
 * Keeps each frame's peak as a byte of half-decibel steps and sums up ranges of them. The writer
 * calls setPeak and then publish; peaksDb and summary stop at the published count, so they read no
 * byte still being set.
 */
#include "mp3/FrameLevels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double fullScale = 32768;
constexpr int quietestStep = 255;

} // namespace

FrameLevels::FrameLevels(qsizetype frameCount) : m_steps(size_t(frameCount), quietestStep) {}

std::vector<float> FrameLevels::peaksDb() const
{
    // Loaded once, so that the vector and the loop agree while the writer publishes more.
    const qsizetype count = framesLevelled();
    std::vector<float> levels(static_cast<size_t>(count));
    for (qsizetype k = 0; k < count; ++k)
        levels[size_t(k)] = peakDb(k);
    return levels;
}

FrameLevels::Summary FrameLevels::summary(qsizetype first, qsizetype end, float quietestDb) const
{
    first = std::max<qsizetype>(first, 0);
    end = std::min(end, framesLevelled());
    if (end <= first)
        return {quietestDb, quietestDb};
    // In steps, where louder is fewer: a long file's whole span is one pass over bytes.
    const auto ceiling = unsigned(std::clamp(-quietestDb / stepDb, 0.0f, float(quietestStep)));
    unsigned fewest = quietestStep;
    std::uint64_t sum = 0;
    for (qsizetype k = first; k < end; ++k) {
        const unsigned step = m_steps[size_t(k)];
        fewest = std::min(fewest, step);
        // The cap touches the mean alone: steps 20 and 200 with quietestDb -60 give a loudest of
        // -10 dB and a mean of (20 + 120) / 2 = 70 steps, -35 dB.
        sum += std::min(step, ceiling);
    }
    return {-stepDb * float(fewest), -stepDb * float(double(sum) / double(end - first))};
}

void FrameLevels::setPeak(qsizetype frame, int peak)
{
    // Silence has no finite logarithm.
    if (peak <= 0) {
        m_steps[size_t(frame)] = quietestStep;
        return;
    }
    const double db = 20 * std::log10(double(peak) / fullScale);
    // A peak of 16384 is about -6.02 dB, 12.04 steps, kept as 12 and read back as -6 dB.
    const long steps = std::lround(-db / stepDb);
    m_steps[size_t(frame)] = std::uint8_t(std::clamp<long>(steps, 0, quietestStep));
}

int peakOf(const std::int16_t* samples, qsizetype count)
{
    // The highest and the lowest apart, which the compiler turns into vector instructions.
    std::int16_t highest = 0;
    std::int16_t lowest = 0;
    for (qsizetype k = 0; k < count; ++k) {
        highest = std::max(highest, samples[k]);
        lowest = std::min(lowest, samples[k]);
    }
    // Negated as int, since 32768 does not fit in 16 bits.
    return std::max(int(highest), -int(lowest));
}
