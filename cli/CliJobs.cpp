#include "cli/CliJobs.h"

#include "base/SurgeryError.h"
#include "playback/Mp3Decoder.h"
#include "surgery/AudioTimes.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"

#include <cmath>
#include <optional>

namespace {

// A file that is missing, a folder or unreadable is reported for what it is.
void requireReadable(const QString& file, const ChunkFiles& files)
{
    files.FileLength(file);
    files.ReadChunk(file, 1, 0);
}

// The play length of file in milliseconds as the media service reports it once the file is open,
// from the decoder's own scan: no audio device is needed.
qint64 decodedLengthMs(const QString& file)
{
    MediaStatus status = MediaStatus::Ok;
    const std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(file, status);
    if (!decoder)
        throw SurgeryError(SurgeryError::TypeMismatch,
                           QStringLiteral("Cannot tell how long \"%1\" plays: %2")
                               .arg(file, mediaStatusText(statusCode(status))));
    return decoder->lengthMs();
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
        lengthMs = decodedLengthMs(source);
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
        // The join reads file 1's frames itself; the decoder's scan is the quicker way to the
        // length before it.
        requireReadable(request.first, files);
        const qint64 lengthMs = decodedLengthMs(request.first);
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
