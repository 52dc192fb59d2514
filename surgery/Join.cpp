#include "surgery/Join.h"

#include "base/ClockText.h"
#include "surgery/AudioTimes.h"
#include "surgery/Copy.h"
#include "surgery/JoinSeams.h"
#include "surgery/SampleExactStretch.h"
#include "surgery/TimeToBytes.h"
#include "surgery/TrueHeaderOutput.h"

#include <algorithm>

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

// Where the audio of an MP3 file lies: after its leading tags and header frame, before its
// trailing tags. A join inserts only this of file 2, and keeps file 1's tags where they stand.
struct AudioSpan
{
    qint64 begin = 0;
    qint64 end = 0;
};

AudioSpan audioSpan(const AudioTimes& times)
{
    const Mp3FrameIndex& index = times.index();
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    return {header ? header->end() : index.tags().audioStart, index.tags().audioEnd};
}

CopyPlan copyPlan(const QString& file1, const std::vector<Stretch>& stretches, QList<float> presets,
                  qint64 share, const std::vector<ReplacedFrame>& replaced = {})
{
    CopyPlan made;
    made.outputs.push_back(
        {file1, truePieces(stretches, SourceTags::WhereTheyStand, {}, nullptr, replaced)});
    made.presets = std::move(presets);
    made.share = share;
    return made;
}

// Whole files one after another, as a join of data has always been written.
CopyPlan dataJoinPlan(const QString& file1, const AudioTimes& times1, const AudioTimes& times2,
                      const InsertAt& at)
{
    const auto whole = [](const AudioTimes& times, ChunkBeat beat) {
        return Stretch{&times, 0, times.fileSize(), beat};
    };
    constexpr ChunkBeat step = ChunkBeat::Step;
    switch (at.mode) {
    case JoinMode::Start:
        return copyPlan(file1, {whole(times2, step), whole(times1, step)}, {10, 20}, 80);
    case JoinMode::End:
        // The old content is copied too, so that file 1 is only ever replaced whole.
        return copyPlan(file1, {whole(times1, ChunkBeat::Checkpoint), whole(times2, step)}, {50},
                        50);
    case JoinMode::Middle: {
        const qint64 head = insertPoint(times1, at.seconds);
        return copyPlan(file1,
                        {{&times1, 0, head, step},
                         whole(times2, step),
                         {&times1, head, times1.fileSize(), step}},
                        {10, 20, 30}, 70);
    }
    }
    throw SurgeryError(SurgeryError::InvalidArgument, QStringLiteral("Unknown insert mode."));
}

// The frames of source from the one at offset on, by their index.
qint64 frameAt(const AudioTimes& source, qint64 offset)
{
    const std::vector<Mp3Frame>& frames = source.index().frames();
    return std::lower_bound(frames.begin(), frames.end(), offset,
                            [](const Mp3Frame& frame, qint64 at) { return frame.offset < at; }) -
           frames.begin();
}

struct JoinPlan
{
    CopyPlan copy;
    JoinOutcome outcome;
};

// The frames repacked at both seams: file 2's frames stand between file 1's before head and
// file 1's from head on.
struct Seams
{
    std::vector<ReplacedFrame> repacked;
    JoinOutcome outcome;
};

Seams repairSeams(const AudioTimes& times1, const AudioTimes& times2, qint64 head)
{
    if (!trimsToTheSample(times1) || !trimsToTheSample(times2))
        return {};
    const qint64 resumed = frameAt(times1, head);
    const qint64 frames1 = qint64(times1.index().frames().size());
    const qint64 last2 = qint64(times2.index().frames().size()) - 1;
    SeamRepair starts = repairSeam(resumed > 0 ? &times1 : nullptr, resumed - 1, times2, 0);
    SeamRepair resumes;
    if (resumed < frames1)
        resumes = repairSeam(&times2, last2, times1, resumed);
    // A file 2 of one frame may have both seams repack it: file 1's resuming wins.
    if (starts.repack.source == &times2 && resumes.repack.source == &times2 &&
        starts.repack.offset == resumes.repack.offset)
        starts = {};
    Seams seams;
    for (const SeamRepair& seam : {starts, resumes}) {
        if (seam.repack.source)
            seams.repacked.push_back(seam.repack);
    }
    seams.outcome.mayClickWhereFile1Resumes = resumes.clicks;
    return seams;
}

// File 2's audio frames at the place in file 1's audio; file 1's tags and header frame stay
// where they stand, so the result is file 1 with more audio, described by its own header.
JoinPlan mp3JoinPlan(const QString& file1, const AudioTimes& times1, const AudioTimes& times2,
                     const InsertAt& at)
{
    const AudioSpan audio1 = audioSpan(times1);
    const AudioSpan audio2 = audioSpan(times2);
    // The tags around the audio are small: they end at a checkpoint but take no step of the bar.
    constexpr ChunkBeat tags = ChunkBeat::Checkpoint;
    qint64 head = 0;
    ChunkBeat headBeat = ChunkBeat::Step;
    ChunkBeat tailBeat = ChunkBeat::Step;
    QList<float> presets{10, 20, 30};
    qint64 share = 70;
    switch (at.mode) {
    case JoinMode::Start:
        head = audio1.begin;
        headBeat = tags;
        presets = {10, 20};
        share = 80;
        break;
    case JoinMode::End:
        head = audio1.end;
        headBeat = ChunkBeat::Checkpoint;
        tailBeat = tags;
        presets = {50};
        share = 50;
        break;
    case JoinMode::Middle:
        head = std::clamp(insertPoint(times1, at.seconds), audio1.begin, audio1.end);
        break;
    default:
        throw SurgeryError(SurgeryError::InvalidArgument, QStringLiteral("Unknown insert mode."));
    }
    const std::vector<Stretch> stretches{{&times1, 0, head, headBeat},
                                         {&times2, audio2.begin, audio2.end, ChunkBeat::Step},
                                         {&times1, head, times1.fileSize(), tailBeat}};
    const Seams seams = repairSeams(times1, times2, head);
    return {copyPlan(file1, stretches, presets, share, seams.repacked), seams.outcome};
}

JoinPlan joinPlan(const QString& file1, const QString& file2, const InsertAt& at, ProgressSink& bar,
                  const ChunkFiles& files)
{
    joinFileLength(file1, files);
    joinFileLength(file2, files);
    const AudioTimes times1(file1, at.playSeconds, &bar);
    const AudioTimes times2(file2, 0, &bar);
    refuseMixedFormats(times1, times2);
    if (times1.isMp3() && times2.isMp3())
        return mp3JoinPlan(file1, times1, times2, at);
    return {dataJoinPlan(file1, times1, times2, at), {}};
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
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot insert at %1: \"%2\" plays for %3.")
                               .arg(secondsText(seconds), file, secondsText(double(playSeconds))));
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

JoinOutcome Join(const QString& file1, const QString& file2, const InsertAt& at, ProgressSink& bar,
                 const ChunkFiles& files)
{
    const JoinPlan plan = joinPlan(file1, file2, at, bar, files);
    try {
        runCopy(plan.copy, bar, files);
    } catch (...) {
        const SurgeryError error = currentFailure(file1);
        throw SurgeryError(
            error.number(),
            QStringLiteral("%1 \"%2\" is unchanged.").arg(error.description(), file1));
    }
    return plan.outcome;
}
