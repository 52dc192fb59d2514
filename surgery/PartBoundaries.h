#pragma once

#include "mp3/Mp3FrameIndex.h"

#include <QList>
#include <cstddef>
#include <vector>

// Where the parts of a divide start and end: parts + 1 positions, the first 0 and the last the
// size of the file, so that together the parts hold every byte. Part i (from 0) holds the bytes
// from position i up to position i + 1. Empty when the file cannot give that many parts that
// each hold something.

// Parts of equal play time as the player decodes each part, each starting at the frame whose audio
// starts nearest to its share; the first keeps the leading tag and header frame, the last the
// trailing tags. Each boundary lies within half a frame of its share. For an MP3 file
// (index.isMp3()).
QList<qint64> equalTimeBoundaries(const Mp3FrameIndex& index, int parts);

// Parts of size div parts bytes, the last running to the end.
QList<qint64> equalByteBoundaries(qint64 size, int parts);

// By play time for an MP3 file, by bytes for data.
QList<qint64> divideBoundaries(const Mp3FrameIndex& index, int parts);

// The frames at which the parts after the first start, of boundaries that lie on frames.
std::vector<std::ptrdiff_t> startFrames(const Mp3FrameIndex& index,
                                        const QList<qint64>& boundaries);

// The boundaries of parts that start at the frames given, in order, the first of them after the
// first frame: the first part keeps the leading tag and header frame, the last the trailing tags.
QList<qint64> frameStartBoundaries(const Mp3FrameIndex& index,
                                   const std::vector<std::ptrdiff_t>& starts);
