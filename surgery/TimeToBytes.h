#pragma once

#include <QString>

// Time becomes bytes in proportion: seconds × file length / play length, the arithmetic of data
// (files with no MP3 frames). The products are formed exactly, so the results are the same as in
// single precision wherever that is exact, and stay exact for files of any size.

// nearest(seconds × length): the exact product rounded to the nearest whole number, a half going
// to the even neighbour. Throws the overflow error when the result does not fit in 64 bits.
qint64 scaledLength(double seconds, qint64 length, const QString& file);

// The byte count of file before a time: nearest(seconds × length) div playSeconds. Throws the
// division-by-zero error for a play length under one second.
qint64 bytesBefore(double seconds, qint64 length, qint64 playSeconds, const QString& file);
