#pragma once

#include "base/SurgeryError.h"
#include "surgery/ChunkFiles.h"

#include <QString>
#include <optional>
#include <vector>

class AudioTimes;
class ProgressSink;

// Takes ranges out of an MP3 file of Layer III: what people do to a recording to drop adverts, a
// cough or a false start. Nothing is re-encoded.
//
// A range at the file's start or end is a cut's edge there, exact to the sample for gapless
// decoders (see SampleExactStretch). Inside the file no header can drop samples, so the kept audio
// meets at frame edges: those nearest the range's edges (each within half a frame of it), or with
// snapping the start of the quietest frame within half a second of each. The frame after each such
// seam reads its bit reservoir from frames that are no longer before it, so one frame there is
// repacked to carry it, as a join does (JoinSeams.h). No frame of a range and no frame of silence
// stays in the result. Its header frame tells its own frames, bytes, seek table, delay and padding;
// its leading ID3v2 tags come along with their length frame telling its length, and its trailing
// tags stay at its end.

// Samples per channel at the file's rate, on the player's clock: start up to end - 1.
struct SampleRange
{
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const SampleRange&) const = default;
};

// The ranges in order, those that overlap or touch as one, empty ones left out.
std::vector<SampleRange> mergedRanges(std::vector<SampleRange> ranges);

// Why ranges cannot be removed from source, known before anything is written: a file that is not
// MP3 of Layer III, no range, a range that is empty, starts before 0 or runs past the end, or
// ranges that hold all of the audio. Nothing when the removal may go on.
std::optional<SurgeryError> removalRefusal(const AudioTimes& source,
                                           const std::vector<SampleRange>& ranges);

struct RemoveOutcome
{
    qsizetype ranges = 0;      // once merged
    qint64 removedSamples = 0; // what the merged ranges hold, as asked
    qint64 lengthSamples = 0;  // what the result plays
    int rate = 0;
    // What went at each inner seam, from frame edge to frame edge, on the source's clock.
    std::vector<SampleRange> innerCuts;
    // Where in the result a seam may click: the frames after it borrow bit-reservoir bytes that no
    // frame at the seam could be repacked to hold.
    std::vector<qint64> mayClickAt;
};

// Writes source without the ranges as target (which may be source itself), through the one copy
// routine: beside the target, flushed, then in its place, an old target in the trash. snap moves
// the inner seams to the quietest frames near them, from the levels of the file's analysis.
// Throws SurgeryError, after which the target is as it was.
RemoveOutcome RemoveRanges(const AudioTimes& source, const QString& target,
                           const std::vector<SampleRange>& ranges, bool snap, ProgressSink& bar,
                           const ChunkFiles& files = ChunkFiles());
