#pragma once

#include "surgery/ChunkFiles.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ProgressSink;

// The one copy routine behind the cut, the divide and the join. Each job only builds a plan: the
// files it writes, each as a list of pieces written one after another from its first byte, and
// how its progress bar moves.

// What a chunk of a piece does besides being written.
enum class ChunkBeat
{
    Silent,     // nothing
    Checkpoint, // ends at a checkpoint of the chunk files
    Step,       // moves the bar one step, then ends at a checkpoint
};

// A byte range of a source file, or bytes held in memory (a header made for this output), or
// bytes made when they are written, once for all their chunks, and let go after (a tag of many
// outputs, each with the same large picture, that together would not fit in memory). Each moves in
// chunks of ChunkSize bytes, the last one shorter; an empty piece is one empty chunk.
struct Piece
{
    static Piece range(const QString& source, qint64 start, qint64 size, ChunkBeat beat);
    static Piece held(const Chunk& bytes, ChunkBeat beat);
    // make gives the same size bytes every time.
    static Piece made(qint64 size, std::function<Chunk()> make, ChunkBeat beat);

    bool isHeld() const { return source.isEmpty(); }

    QString source; // empty for held and made bytes
    qint64 start = 1;
    qint64 size = 0;
    Chunk bytes;
    std::function<Chunk()> make;
    ChunkBeat beat = ChunkBeat::Silent;
};

struct Output
{
    QString target;
    std::vector<Piece> pieces;
};

struct CopyPlan
{
    std::vector<Output> outputs;
    QList<float> presets; // the bar's values before the first chunk
    qint64 share = 0;     // the part of the bar that the stepped chunks divide evenly among them
    std::optional<float> last; // the bar's value once every chunk is written
};

// The plan of one output, whose bar runs from 0 to 100 over its source bytes: whole chunks move it,
// the rest after them and the bytes held in memory do not; an output shorter than one chunk moves
// it once, to 100, when it is written.
CopyPlan steppedPlan(std::vector<Piece> pieces, const QString& target);

// Writes every output of the plan and reports progress to bar. Each output is written hidden
// beside its target; once all are complete and on the disk, they take their targets' places. A
// failure leaves every target as it was and removes what the copy wrote, and a source that is
// also a target is never changed while it is still read. While a copy runs, no second one can
// start in this process. A stop that files requests (ChunkFiles::setStopRequest) is a failure
// like any other. Every failure is thrown as a SurgeryError.
void runCopy(const CopyPlan& plan, ProgressSink& bar, const ChunkFiles& files);
