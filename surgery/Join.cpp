#include "surgery/Join.h"

#include "surgery/CopyGuard.h"
#include "surgery/ProgressSink.h"
#include "surgery/ReplacementFile.h"
#include "surgery/TimeToBytes.h"

#include <algorithm>
#include <vector>

namespace {

// One byte range of a source that goes into the result, read as ReadChunks would split it.
struct Piece
{
    QString path;
    qint64 start;
    qint64 size;
    bool stepped; // whether each of its chunks moves the bar
};

// The pieces of the result in order, the bar's values before the copy, and the share of the bar
// that the stepped chunks divide among themselves.
struct Plan
{
    std::vector<Piece> pieces;
    std::vector<float> presets;
    qint64 share = 0;
};

Plan planFor(const QString& file1, const QString& file2, const InsertAt& at, qint64 length1,
             qint64 length2)
{
    switch (at.mode) {
    case JoinMode::Start:
        return {{{file2, 1, length2, true}, {file1, 1, length1, true}}, {10, 20}, 80};
    case JoinMode::End:
        // The old content is copied too, so that file 1 is only ever replaced whole.
        return {{{file1, 1, length1, false}, {file2, 1, length2, true}}, {50}, 50};
    case JoinMode::Middle: {
        const qint64 head = insertByte(at.seconds, length1, at.playSeconds, file1);
        return {{{file1, 1, head, true},
                 {file2, 1, length2, true},
                 {file1, head + 1, length1 - head, true}},
                {10, 20, 30},
                70};
    }
    }
    throw SurgeryError(SurgeryError::InvalidArgument, QStringLiteral("Unknown insert mode."));
}

} // namespace

float insertSeconds(double minutes, double seconds)
{
    return float(minutes * 60 + seconds);
}

bool insertTimeWellFormed(double minutes, double seconds)
{
    return minutes >= 0 && seconds >= 0 && !(minutes == 0 && seconds == 0);
}

bool insertTimeAccepted(double minutes, double seconds, qint64 playSeconds)
{
    return insertTimeWellFormed(minutes, seconds) && insertSeconds(minutes, seconds) <= playSeconds;
}

qint64 insertByte(float seconds, qint64 fileLength, qint64 playSeconds, const QString& file)
{
    const qint64 position = bytesBefore(seconds, fileLength, playSeconds, file);
    if (position < 0 || position > fileLength)
        throw SurgeryError(
            SurgeryError::InvalidArgument,
            QStringLiteral("Cannot insert at %1 seconds: \"%2\" plays for %3 seconds.")
                .arg(double(seconds))
                .arg(file)
                .arg(playSeconds));
    return position;
}

void Join(const QString& file1, const QString& file2, const InsertAt& at, ProgressSink& bar,
          const ChunkFiles& files)
{
    const CopyGuard running;
    const qint64 length1 = files.FileLength(file1);
    const qint64 length2 = files.FileLength(file2);
    const Plan plan = planFor(file1, file2, at, length1, length2);

    qint64 steppedChunks = 0;
    for (const Piece& piece : plan.pieces)
        steppedChunks += piece.stepped ? chunkCount(piece.size) : 0;
    const qint64 step = plan.share / steppedChunks;

    try {
        ReplacementFile result(file1, files);
        for (const float preset : plan.presets)
            bar.setValue(preset);
        qint64 written = 0;
        for (const Piece& piece : plan.pieces) {
            for (qint64 k = 0, count = chunkCount(piece.size); k < count; ++k) {
                const qint64 size = std::min(ChunkSize, piece.size - k * ChunkSize);
                const Chunk chunk = files.ReadChunk(piece.path, piece.start + k * ChunkSize, size);
                result.write(written + 1, chunk);
                written += size;
                if (piece.stepped)
                    bar.advance(step);
                files.turn();
            }
        }
        result.commit();
    } catch (const SurgeryError& error) {
        throw SurgeryError(
            error.number(),
            QStringLiteral("%1 \"%2\" is unchanged.").arg(error.description(), file1));
    }
}
