#include "cli/CliJobs.h"

#include "base/SurgeryError.h"
#include "mp3/Mp3StreamScan.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <cmath>
#include <optional>

namespace {

// A file that is missing, a folder or unreadable is reported for what it is; its length
// otherwise.
qint64 requireReadable(const QString& file, const ChunkFiles& files)
{
    const qint64 length = files.FileLength(file);
    files.ReadChunk(file, 1, 0);
    return length;
}

// The play length of a readable file in milliseconds as the player reports it once the file is
// open, from the same scan of its stream: no audio device is needed.
qint64 playLengthMs(const QString& file, qint64 fileSize)
{
    const auto unknown = [&file](const QString& reason) {
        return SurgeryError(SurgeryError::TypeMismatch,
                            QStringLiteral("Cannot tell how long \"%1\" plays: %2").arg(file, reason));
    };
    if (fileSize == 0)
        throw unknown(QStringLiteral("The file is empty."));
    const std::optional<Mp3StreamScan> scan = scanMp3File(file);
    if (!scan)
        throw unknown(QStringLiteral("The file holds no MPEG audio that can be played."));
    return scan->lengthMs();
}

// The seek bar runs from 0 to the play length in whole seconds; it places times in data.
qint64 playSeconds(qint64 lengthMs)
{
    return lengthMs / 1000;
}

// A time lies within the file up to its very end, on the player's clock of whole milliseconds.
void requireWithin(double seconds, qint64 lengthMs, const QString& file)
{
    if (std::round(seconds * 1000) <= double(lengthMs))
        return;
    throw SurgeryError(
        SurgeryError::InvalidArgument,
        QStringLiteral("\"%1\" plays for %2 seconds; %3 seconds lies beyond its end.")
            .arg(file)
            .arg(double(lengthMs) / 1000)
            .arg(seconds));
}

// The window's cut of whole marked seconds, at any fraction of a second. The frame index of an
// MP3 file scans it as the player does, so its length is the player's and the file is scanned
// once; other files get their length from the decoder and their times in proportion to it.
void cut(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    const QString& source = request.first;
    requireReadable(source, files);
    std::optional<AudioTimes> times(std::in_place, source, 0);
    qint64 lengthMs = times->index().lengthMs();
    if (!times->isMp3()) {
        lengthMs = playLengthMs(source, times->fileSize());
        times.emplace(source, playSeconds(lengthMs));
    }
    requireWithin(request.to, lengthMs, source);
    CutSeconds(*times, request.second, request.from, request.to, bar, files);
}

void join(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    InsertAt at;
    switch (request.place) {
    case JoinPlace::Start:
        at.mode = JoinMode::Start;
        break;
    case JoinPlace::End:
        at.mode = JoinMode::End;
        break;
    case JoinPlace::Time: {
        if (request.at == 0) {
            // Nothing of file 1 comes before file 2.
            at.mode = JoinMode::Start;
            break;
        }
        // The join reads file 1's frames itself; the stream's scan alone is the quicker way to
        // the length before it.
        const qint64 lengthMs =
            playLengthMs(request.first, requireReadable(request.first, files));
        requireWithin(request.at, lengthMs, request.first);
        at.mode = JoinMode::Middle;
        at.playSeconds = playSeconds(lengthMs);
        // As the window reads a typed time.
        at.seconds = insertSeconds(0, request.at);
        break;
    }
    }
    Join(request.first, request.second, at, bar, files);
}

} // namespace

void runCliJob(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    switch (request.command) {
    case CliCommand::Cut:
        cut(request, bar, files);
        break;
    case CliCommand::Divide:
        Divide(request.first, request.second, request.parts, bar, files);
        break;
    case CliCommand::Join:
        join(request, bar, files);
        break;
    case CliCommand::Help:
    case CliCommand::Version:
        break;
    }
}
