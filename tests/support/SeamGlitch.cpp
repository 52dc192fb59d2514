/*
 * Compares two decodes on the decoder's untrimmed sample clock, so that positions in both files
 * count alike.
 */
#include "SeamGlitch.h"

#include "mp3/Mp3FrameIndex.h"

#include <cstdlib>

int RawTrack::at(qint64 raw, int channel) const
{
    const qint64 k = raw - skipped;
    if (k < 0 || k >= decoded.length())
        return 0;
    return decoded.samples[size_t(k * decoded.channels + channel)];
}

int RawTrack::peak() const
{
    // Widened to int first, as -32768 has no positive counterpart in 16 bits.
    int peak = 0;
    for (const qint16 sample : decoded.samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

RawTrack rawTrackOf(const QString& path)
{
    return {EdgeSources::ffmpegDecode(path),
            EdgeSources::ffmpegSkippedSamples(Mp3FrameIndex::ofFile(path))};
}

qint64 glitchSamples(const RawTrack& result, qint64 seam, const RawTrack& source, qint64 from,
                     qint64 lookSamples)
{
    // A hundredth of the peak is -40 dB: with a peak of 20000, a difference must exceed 200.
    const double limit = 0.01 * source.peak();
    qint64 last = 0;
    for (qint64 k = 0; k < lookSamples; ++k)
        for (int channel = 0; channel < source.decoded.channels; ++channel)
            if (std::abs(result.at(seam + k, channel) - source.at(from + k, channel)) > limit)
                last = k + 1;
    return last;
}
