/*
 * Decodes the source's file once, then walks its frame index and turns the highest absolute sample
 * of each frame into decibels.
 */
#include "DecodedFrameLevels.h"

#include "DecodedAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::vector<float> decodedFrameLevels(const AudioTimes& source)
{
    const Mp3FrameIndex& index = source.index();
    const DecodedAudio audio = decodeMp3File(source.file());
    const qsizetype frames = qsizetype(index.frames().size());
    std::vector<float> levels;
    levels.reserve(size_t(frames));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        // Both ends are cut to the decoded length, so a frame beyond it is empty and gets -120.
        const qint64 from = std::min(index.frameStartSample(frame), audio.length());
        const qint64 to = frame + 1 < frames
                              ? std::min(index.frameStartSample(frame + 1), audio.length())
                              : audio.length();
        int peak = 0;
        for (qint64 at = from * audio.channels; at < to * audio.channels; ++at)
            peak = std::max(peak, std::abs(int(audio.samples[size_t(at)])));
        // A peak of 16384 gives about -6.02.
        levels.push_back(peak == 0 ? -120.0f : float(20 * std::log10(peak / 32768.0)));
    }
    return levels;
}
