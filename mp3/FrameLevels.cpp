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
    const qsizetype count = framesLevelled();
    std::vector<float> levels(static_cast<size_t>(count));
    for (qsizetype k = 0; k < count; ++k)
        levels[size_t(k)] = peakDb(k);
    return levels;
}

void FrameLevels::setPeak(qsizetype frame, int peak)
{
    if (peak <= 0) {
        m_steps[size_t(frame)] = quietestStep;
        return;
    }
    const double db = 20 * std::log10(double(peak) / fullScale);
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
    return std::max(int(highest), -int(lowest));
}
