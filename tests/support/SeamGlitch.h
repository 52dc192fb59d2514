#pragma once

#include "EdgeSources.h"

#include <QString>

// What follows a seam in a file written from another, as ffmpeg decodes both.

// ffmpeg's decode of a file, by the samples the decoder makes before it trims any.
struct RawTrack
{
    EdgeSources::Decoded decoded;
    qint64 skipped = 0;

    // The channel's sample at raw, 0 where the decode holds none.
    int at(qint64 raw, int channel) const;
    int peak() const;
};

RawTrack rawTrackOf(const QString& path);

// The samples after a seam at raw sample seam of result, up to lookSamples, to the last one that
// differs from source's, at raw sample from, by more than -40 dB of source's level.
qint64 glitchSamples(const RawTrack& result, qint64 seam, const RawTrack& source, qint64 from,
                     qint64 lookSamples);
