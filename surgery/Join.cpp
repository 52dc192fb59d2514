#include "surgery/Join.h"

#include "surgery/Copy.h"
#include "surgery/TimeToBytes.h"

namespace {

CopyPlan joinPlan(const QString& file1, const QString& file2, const InsertAt& at,
                  const ChunkFiles& files)
{
    const qint64 length1 = files.FileLength(file1);
    const qint64 length2 = files.FileLength(file2);
    const auto whole = [](const QString& file, qint64 length, ChunkBeat beat) {
        return Piece::range(file, 1, length, beat);
    };
    const auto plan = [&](std::vector<Piece> pieces, QList<float> presets, qint64 share) {
        CopyPlan made;
        made.outputs.push_back({file1, std::move(pieces)});
        made.presets = std::move(presets);
        made.share = share;
        return made;
    };
    constexpr ChunkBeat step = ChunkBeat::Step;
    switch (at.mode) {
    case JoinMode::Start:
        return plan({whole(file2, length2, step), whole(file1, length1, step)}, {10, 20}, 80);
    case JoinMode::End:
        // The old content is copied too, so that file 1 is only ever replaced whole.
        return plan({whole(file1, length1, ChunkBeat::Checkpoint), whole(file2, length2, step)},
                    {50}, 50);
    case JoinMode::Middle: {
        const qint64 head = insertByte(at.seconds, length1, at.playSeconds, file1);
        return plan({Piece::range(file1, 1, head, step), whole(file2, length2, step),
                     Piece::range(file1, head + 1, length1 - head, step)},
                    {10, 20, 30}, 70);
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
    const CopyPlan plan = joinPlan(file1, file2, at, files);
    try {
        runCopy(plan, bar, files);
    } catch (const SurgeryError& error) {
        throw SurgeryError(
            error.number(),
            QStringLiteral("%1 \"%2\" is unchanged.").arg(error.description(), file1));
    }
}
