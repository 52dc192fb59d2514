#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

class Mp3FrameIndex;

// The lowest and highest sample under one column of a drawn waveform, both channels together,
// as fractions of full scale (-1 to 1).
struct WaveformColumn
{
    float low = 0;
    float high = 0;
};

// The waveform of the samples [firstSample, endSample) on the player's clock of the MP3 file at
// path (sample 0 is the first one the player plays, after the samples the decoder skips at the
// file's start), in `columns` columns of equal width: column c covers the samples from
// firstSample + c * (endSample - firstSample) / columns up to the next column's first. Columns
// beyond the end of the audio are flat (0, 0). Decoding starts a few frames before firstSample,
// so every sample equals what a decode from the start gives. Throws SurgeryError when the file
// cannot be read.
std::vector<WaveformColumn> decodeWaveform(const QString& path, const Mp3FrameIndex& index,
                                           qint64 firstSample, qint64 endSample, int columns);
