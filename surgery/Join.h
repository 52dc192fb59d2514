#pragma once

#include "surgery/ChunkFiles.h"

#include <QString>

class ProgressSink;

// The option buttons' order: insert file 2 at the start, at the end or in the middle of file 1.
enum class JoinMode
{
    Start = 0,
    End = 1,
    Middle = 2,
};

// Where file 2 goes. The time and the play length of file 1 count in the middle mode only.
struct InsertAt
{
    JoinMode mode = JoinMode::End;
    double seconds = 0;     // minutes × 60 + seconds, as typed
    qint64 playSeconds = 0; // play length of file 1 in whole seconds, which places times in data
};

// The insert time typed as minutes and seconds.
float insertSeconds(double minutes, double seconds);

// Whether a typed insert time can lie within any file: no negative part, not both zero.
bool insertTimeWellFormed(double minutes, double seconds);

// Whether a typed insert time lies within a file that plays for playSeconds: well formed and not
// beyond the end (the end itself is accepted).
bool insertTimeAccepted(double minutes, double seconds, qint64 playSeconds);

// For data: the number of bytes of file 1 that come before file 2, nearest(seconds × fileLength)
// div playSeconds.
qint64 insertByte(double seconds, qint64 fileLength, qint64 playSeconds, const QString& file);

// The length of a file of a join: a file that is missing, unreadable or empty is refused, named.
qint64 joinFileLength(const QString& file, const ChunkFiles& files);

// What a join tells besides the file it wrote.
struct JoinOutcome
{
    // Where file 1 resumes after file 2, its first frames borrow bit-reservoir bytes that no
    // frame at the seam could be repacked to hold.
    bool mayClickWhereFile1Resumes = false;
};

// Inserts file 2 into file 1, which then holds the result. The result is built as a new file
// beside file 1 and replaces it only when complete and on the disk, so file 1 is never lost or
// damaged: after any failure it is exactly as it was. file 2 may be file 1 itself. When both are
// MP3, only file 2's audio frames go in (its tags and header frame stay out), file 1's tags stay
// where they stand, the middle mode inserts at the start of the frame that holds the time, and
// file 1's header frame (or a new one where the bitrate varies) describes the whole result. At
// each seam between the two files' Layer III frames, one frame is repacked to carry the bit
// reservoir that the frames after the seam read (see JoinSeams.h).
JoinOutcome Join(const QString& file1, const QString& file2, const InsertAt& at, ProgressSink& bar,
                 const ChunkFiles& files = ChunkFiles());
