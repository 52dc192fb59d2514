#include "surgery/Join.h"

#include "surgery/AudioTimes.h"
#include "surgery/Copy.h"
#include "surgery/TimeToBytes.h"
#include "surgery/TrueHeaderOutput.h"

namespace {

// Where file 2 goes in file 1: the start of the frame that holds the time, or for data the
// proportion, refused beyond the end.
qint64 insertPoint(const AudioTimes& file1, double seconds)
{
    if (file1.isMp3())
        return file1.bytesBefore(seconds);
    return insertByte(seconds, file1.fileSize(), file1.playSeconds(), file1.file());
}

// Frames of another sample rate or number of channels in the middle of a stream make a file that
// players stop in or play wrong, so such a join is refused before anything is written. Data joins
// as it always has.
void refuseMixedFormats(const AudioTimes& file1, const AudioTimes& file2)
{
    if (!file1.isMp3() || !file2.isMp3())
        return;
    const Mp3FrameHeader one = file1.index().frames().front().header();
    const Mp3FrameHeader two = file2.index().frames().front().header();
    if (one.sampleRate() == two.sampleRate() && one.channels() == two.channels())
        return;
    throw SurgeryError(SurgeryError::InvalidFormat,
                       QStringLiteral("Cannot join \"%1\" into \"%2\": \"%2\" is %3 and \"%1\" is "
                                      "%4. Files joined must share the sample rate and the number "
                                      "of channels.")
                           .arg(file2.file(), file1.file(), one.formatName(), two.formatName()));
}

CopyPlan joinPlan(const QString& file1, const QString& file2, const InsertAt& at,
                  const ChunkFiles& files)
{
    joinFileLength(file1, files);
    joinFileLength(file2, files);
    const AudioTimes times1(file1, at.playSeconds);
    const AudioTimes times2(file2, 0);
    refuseMixedFormats(times1, times2);
    const auto whole = [](const AudioTimes& times, ChunkBeat beat) {
        return Stretch{&times, 0, times.fileSize(), beat};
    };
    const auto plan = [&](const std::vector<Stretch>& stretches, QList<float> presets,
                          qint64 share) {
        CopyPlan made;
        made.outputs.push_back({file1, truePieces(stretches)});
        made.presets = std::move(presets);
        made.share = share;
        return made;
    };
    constexpr ChunkBeat step = ChunkBeat::Step;
    switch (at.mode) {
    case JoinMode::Start:
        return plan({whole(times2, step), whole(times1, step)}, {10, 20}, 80);
    case JoinMode::End:
        // The old content is copied too, so that file 1 is only ever replaced whole.
        return plan({whole(times1, ChunkBeat::Checkpoint), whole(times2, step)}, {50}, 50);
    case JoinMode::Middle: {
        const qint64 head = insertPoint(times1, at.seconds);
        return plan({{&times1, 0, head, step},
                     whole(times2, step),
                     {&times1, head, times1.fileSize(), step}},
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

qint64 insertByte(double seconds, qint64 fileLength, qint64 playSeconds, const QString& file)
{
    const qint64 position = bytesBefore(seconds, fileLength, playSeconds, file);
    if (position < 0 || position > fileLength)
        throw SurgeryError(
            SurgeryError::InvalidArgument,
            QStringLiteral("Cannot insert at %1 seconds: \"%2\" plays for %3 seconds.")
                .arg(seconds)
                .arg(file)
                .arg(playSeconds));
    return position;
}

qint64 joinFileLength(const QString& file, const ChunkFiles& files)
{
    const qint64 length = files.FileLength(file);
    if (length == 0)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot join \"%1\": the file is empty.").arg(file));
    return length;
}

void Join(const QString& file1, const QString& file2, const InsertAt& at, ProgressSink& bar,
          const ChunkFiles& files)
{
    const CopyPlan plan = joinPlan(file1, file2, at, files);
    try {
        runCopy(plan, bar, files);
    } catch (...) {
        const SurgeryError error = currentFailure(file1);
        throw SurgeryError(
            error.number(),
            QStringLiteral("%1 \"%2\" is unchanged.").arg(error.description(), file1));
    }
}
