/*
 * Divides one audio file into parts in two steps: a plan that settles where each part starts, what
 * it is called and which tag it gets, then one copy that writes them all. The four modes each find
 * their starts in their own way, as frame numbers of the parts after the first, and from there
 * share one path: an optional move to nearby pauses, then byte boundaries, then sample boundaries
 * where the source can be trimmed. Boundaries hold one entry more than there are parts. Bad
 * values, unusable cue sheets and clashing names are refused during planning, so they leave
 * nothing half written.
 */
#include "surgery/Divide.h"

#include "base/ClockText.h"
#include "base/SurgeryError.h"
#include "surgery/ClosingLines.h"
#include "surgery/Copy.h"
#include "surgery/CutOrDivide.h"
#include "surgery/PartBoundaries.h"
#include "surgery/PartNames.h"
#include "surgery/SampleExactStretch.h"
#include "surgery/TrueHeaderOutput.h"
#include "surgery/UnreadTag.h"

#include <cmath>

namespace {

using Frame = std::ptrdiff_t;

// A cue sheet longer than this is no cue sheet.
constexpr qint64 mostCueSheetBytes = 1 << 20;

// How the request divides, as its messages name it.
QString howText(const DivideRequest& request)
{
    // Each phrase has to read on from "Cannot divide" and the file name, and is followed by a
    // colon and the reason.
    switch (request.mode) {
    case DivideMode::EqualParts:
        return request.parts == 1 ? QStringLiteral("into 1 part")
                                  : QStringLiteral("into %1 parts").arg(request.parts);
    case DivideMode::Length:
        return QStringLiteral("into parts of %1").arg(secondsText(request.lengthSeconds));
    case DivideMode::AtPauses:
        return QStringLiteral("at pauses");
    case DivideMode::CueSheet:
        return QStringLiteral("at the times of \"%1\"").arg(request.cueSheet);
    }
    return {};
}

// The reason comes without a full stop, which divideRefusal adds. Too many parts are reported as
// Overflow, other refusals under the default number.
SurgeryError refusal(const DivideRequest& request, const QString& reason,
                     int number = SurgeryError::InvalidArgument)
{
    return SurgeryError(number, divideRefusal(request, reason));
}

bool findsPauses(const DivideRequest& request)
{
    // The search near a boundary can be added to any mode, so its settings matter even where the
    // mode itself does not look for pauses.
    return request.mode == DivideMode::AtPauses || request.nearPauseSeconds.has_value();
}

// The values of the request that need no look at the file.
void checkValues(const DivideRequest& request)
{
    if (request.mode == DivideMode::EqualParts && request.parts < 1)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot divide \"%1\" into %2 parts.")
                               .arg(request.source)
                               .arg(request.parts));
    if (request.mode == DivideMode::EqualParts && request.parts > MostParts)
        throw refusal(request, QStringLiteral("at most %1 parts are possible").arg(MostParts),
                      SurgeryError::Overflow);
    // The negated comparison also refuses a length that is not a number, which "<= 0" would let
    // through. The tests of the level and the pause lengths below are written the same way.
    if (request.mode == DivideMode::Length && !(request.lengthSeconds > 0))
        throw refusal(request, QStringLiteral("a part must be longer than 0 seconds"));
    // Without a search for pauses their settings go unused, so a value out of range there does not
    // stop the divide.
    if (!findsPauses(request))
        return;
    const double level = request.pauses.levelDb;
    if (!(level >= QuietestPauseLevel && level <= LoudestPauseLevel))
        throw refusal(request, QStringLiteral("the level %1 dB lies outside %2 to %3 dB")
                                   .arg(level)
                                   .arg(QuietestPauseLevel)
                                   .arg(LoudestPauseLevel));
    if (!(request.pauses.minPauseSeconds > 0))
        throw refusal(request, QStringLiteral("a pause must be longer than 0 seconds"));
    if (request.nearPauseSeconds && !(*request.nearPauseSeconds > 0))
        throw refusal(request,
                      QStringLiteral("the search for a pause must reach further than 0 seconds"));
}

double frameSeconds(const Mp3FrameIndex& index)
{
    // One operand is made a double first, as a division of integers would give 0: 1152 samples at
    // 44100 are about 0.026 seconds.
    return double(index.samplesPerFrame()) / index.sampleRate();
}

std::vector<float> frameLevels(const DivideRequest& request, const AudioTimes& source,
                               ProgressSink* bar)
{
    std::vector<float> read = source.framePeaksDb(bar);
    // The levels are matched to frames by position, so a list of another length would put pauses
    // at the wrong frames.
    if (read.size() != source.index().frames().size())
        throw refusal(request, QStringLiteral("the levels of its audio are not known"));
    return read;
}

// Seconds with one decimal at least, as a pause's length reads: "1.0", "0.75".
QString pauseSecondsText(double seconds)
{
    const QString text = QString::number(seconds);
    return text.contains(u'.') ? text : text + QStringLiteral(".0");
}

std::vector<Frame> pauseStarts(const DivideRequest& request, const AudioTimes& source,
                               ProgressSink* bar)
{
    // Each start found opens a new part. None at all is refused, since the file would come out as
    // a single part.
    const std::vector<Frame> starts = pauseBoundaries(frameLevels(request, source, bar),
                                                      frameSeconds(source.index()), request.pauses);
    if (starts.empty())
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Found no pause of at least %1 seconds below %2 dB in "
                                          "\"%3\"; nothing was written.")
                               .arg(pauseSecondsText(request.pauses.minPauseSeconds))
                               .arg(request.pauses.levelDb)
                               .arg(request.source));
    // The pauses make one part more than their number, hence ">=": 32767 pauses would need 32768
    // parts.
    if (starts.size() >= size_t(MostParts))
        throw refusal(request,
                      QStringLiteral("it holds %1 pauses, and at most %2 parts are possible")
                          .arg(starts.size())
                          .arg(MostParts),
                      SurgeryError::Overflow);
    return starts;
}

// A part starts at the frame that holds each multiple of the length.
std::vector<Frame> lengthStarts(const DivideRequest& request, const Mp3FrameIndex& index)
{
    const qint64 fileMs = index.lengthMs();
    const double partMs = request.lengthSeconds * 1000;
    // A part as long as the file or longer would leave nothing to divide.
    if (partMs >= double(fileMs))
        throw refusal(
            request,
            QStringLiteral("the file plays for only %1").arg(secondsText(double(fileMs) / 1000)));
    // The number of parts, the last one shorter where needed: 10000 ms in parts of 3000 ms makes
    // 4. Testing it first also bounds the loop below.
    if (std::ceil(double(fileMs) / partMs) > MostParts)
        throw refusal(request,
                      QStringLiteral("at most %1 parts are possible, and the file plays for %2")
                          .arg(MostParts)
                          .arg(secondsText(double(fileMs) / 1000)),
                      SurgeryError::Overflow);
    std::vector<Frame> starts;
    for (int part = 1;; ++part) {
        // Each start is worked out from its part number, so rounding does not add up: with parts
        // of 333.3 ms the third multiple is 1000 ms, where adding up 333 would give 999.
        const qint64 at = std::llround(part * partMs);
        if (at >= fileMs)
            break;
        const Frame frame = index.frameAtMs(at);
        // A start in frame 0, or in the frame of the start before it, would leave a part with no
        // frame, so the starts must rise strictly.
        if (frame <= (starts.empty() ? 0 : starts.back()))
            throw refusal(request, QStringLiteral("a part must be longer than one frame of audio"));
        starts.push_back(frame);
    }
    return starts;
}

// A part starts at the frame that holds each track's INDEX 01 after the first; the first part
// holds whatever comes before the second track.
std::vector<Frame> cueStarts(const DivideRequest& request, const Mp3FrameIndex& index,
                             const CueSheet& sheet)
{
    const qint64 fileMs = index.lengthMs();
    std::vector<Frame> starts;
    for (const CueTrack& track : sheet.tracks) {
        // A time of 14655 frames, 03:15:30, is 195400 ms. Fractions of a millisecond are cut off.
        const qint64 ms = track.start * 1000 / CueFramesPerSecond;
        // Tested before the first track is skipped, so a first track beyond the end is refused
        // too.
        if (ms >= fileMs)
            throw refusal(request,
                          QStringLiteral("line %1 places track %2 at %3, beyond the end of the "
                                         "file (%4)")
                              .arg(track.line)
                              .arg(track.number)
                              .arg(cueTimeText(track.start),
                                   cueTimeText(fileMs * CueFramesPerSecond / 1000)));
        // The first part starts with the file, whatever time its track gives. The address tells
        // the first track from the others, which works because the loop goes by reference.
        if (&track == &sheet.tracks.front())
            continue;
        const Frame frame = index.frameAtMs(ms);
        // Two tracks can have different times and still fall in one frame, as a frame of audio can
        // last longer than 1/75 second. The second track is refused as well when it falls in frame
        // 0.
        if (frame <= (starts.empty() ? 0 : starts.back()))
            throw refusal(request, QStringLiteral("line %1 places track %2 in the same frame of "
                                                  "audio as the track before it")
                                       .arg(track.line)
                                       .arg(track.number));
        starts.push_back(frame);
    }
    return starts;
}

std::vector<Frame> movedToPauses(const DivideRequest& request, const AudioTimes& source,
                                 const std::vector<Frame>& starts, ProgressSink* bar, QString& note)
{
    // Needs nearPauseSeconds to be set, as it is read without a test here; planDivide calls this
    // only then.
    const std::vector<float> read = frameLevels(request, source, bar);
    const double seconds = frameSeconds(source.index());
    const double window = *request.nearPauseSeconds;
    // The reach is given in whole frames, rounded down: 2 seconds at 1152 samples a frame and
    // 44100 a second are 76 frames.
    const MovedBoundaries moved = moveToNearestPauses(
        starts, findPauses(read, seconds, request.pauses), Frame(std::floor(window / seconds)));
    // The note is written only when some boundary found no pause in reach, and counts those
    // against all of them. Such a boundary is no error, so the divide goes on.
    if (moved.unmoved > 0)
        note = unmovedBoundariesNote(moved.unmoved, qsizetype(starts.size()), secondsText(window));
    return moved.frames;
}

// Where the parts after the first start on the player's clock, for parts trimmed to the sample:
// at their shares and lengths, a cue sheet's times to the nearest sample; at the frames found
// where pauses placed them.
std::vector<qint64> startSamples(const DivideRequest& request, const Mp3FrameIndex& index,
                                 const std::vector<Frame>& starts, const QList<CueTrack>& tracks)
{
    std::vector<qint64> samples;
    const qint64 rate = index.sampleRate();
    const qint64 length = index.lengthSamples();
    // Each mode's exact times are used only where no pause search has moved the starts. Otherwise
    // the last branch takes the frames themselves, since the exact times would undo the move.
    if (request.mode == DivideMode::EqualParts && !request.nearPauseSeconds) {
        // Multiplied before it is divided, so shares differ by one sample at most: 1000 samples in
        // 3 parts start at 333 and 666.
        for (int part = 1; part < request.parts; ++part)
            samples.push_back(length * part / request.parts);
    } else if (request.mode == DivideMode::Length && !request.nearPauseSeconds) {
        // The starts only tell how many parts follow the first; their positions come from the
        // length again, free of the rounding to frames.
        for (size_t part = 1; part <= starts.size(); ++part)
            samples.push_back(std::llround(double(part) * request.lengthSeconds * double(rate)));
    } else if (request.mode == DivideMode::CueSheet && !request.nearPauseSeconds) {
        // Adding half the divisor rounds to the nearest sample: time 1 at a rate of 32000 is
        // (64000 + 75) / 150 = 427, where cutting off would give 426. Track 0 is left out because
        // the first part starts at sample 0.
        for (qsizetype track = 1; track < tracks.size(); ++track)
            samples.push_back((tracks[track].start * rate * 2 + CueFramesPerSecond) /
                              (2 * CueFramesPerSecond));
    } else {
        for (const Frame frame : starts)
            samples.push_back(index.frameStartSample(frame));
    }
    return samples;
}

QList<qint64> sampleBoundaries(const DivideRequest& request, const Mp3FrameIndex& index,
                               const std::vector<qint64>& starts)
{
    // Opens with 0 and closes with the length, so n starts give n + 2 entries, that is n + 1
    // parts, in step with the byte boundaries.
    QList<qint64> boundaries{0};
    for (const qint64 start : starts) {
        // The exact samples were not compared with each other before, so they are tested here:
        // each must lie after the one before it and ahead of the end, or a part would hold
        // nothing.
        if (start <= boundaries.back() || start >= index.lengthSamples())
            throw refusal(request, QStringLiteral("a part must be longer than one frame of audio"));
        boundaries.append(start);
    }
    boundaries.append(index.lengthSamples());
    return boundaries;
}

// The other ways than a cue sheet's name their parts after the source's title or artist where
// the pattern asks for them.
bool namesTakeTheTag(const DivideRequest& request)
{
    const QString pattern = namePatternOf(request);
    return request.mode != DivideMode::CueSheet &&
           (pattern.contains(QStringLiteral("%t")) || pattern.contains(QStringLiteral("%a")));
}

// A cue sheet's parts take their tracks' titles; the other ways' the source's, read only when
// their pattern asks for it.
QStringList targetNames(const DivideRequest& request, const DividePlan& plan)
{
    // Needs the boundaries, the cue sheet and the tags of the plan to be settled already: the
    // first gives the number of parts, the others the texts.
    const QString pattern = namePatternOf(request);
    if (request.mode == DivideMode::CueSheet)
        return cuePartNames(request.folder, plan.cue, pattern);
    const int parts = int(plan.boundaries.size() - 1);
    // Tags are there when the parts are to be tagged or the pattern asks for a title or artist;
    // without them the names are made from the pattern and number alone.
    if (!plan.tags)
        return partFileNames(request.folder, parts, pattern);
    return partFileNames(request.folder, parts, pattern, plan.tags->title(), plan.tags->artist());
}

} // namespace

CueSheet readCueSheetOf(const DivideRequest& request, const ChunkFiles& files)
{
    // The size is tested before the reading, so a large file named by mistake is not loaded into
    // memory.
    const qint64 size = files.FileLength(request.cueSheet);
    if (size > mostCueSheetBytes)
        throw refusal(request, QStringLiteral("the cue sheet is larger than 1 MiB"));
    CueSheet sheet = parseCueSheet(files.ReadChunk(request.cueSheet, 1, size));
    if (!sheet.error.isEmpty())
        throw refusal(request, sheet.error);
    // Each track becomes one part, so the number of tracks is the number of parts.
    if (sheet.tracks.size() > MostParts)
        throw refusal(request, QStringLiteral("at most %1 parts are possible").arg(MostParts),
                      SurgeryError::Overflow);
    return sheet;
}

QString divideRefusal(const DivideRequest& request, const QString& reason)
{
    // All three texts go in with one arg() call; one after the other, a "%2" in a file name would
    // be taken for a place to fill.
    return QStringLiteral("Cannot divide \"%1\" %2: %3.")
        .arg(request.source, howText(request), reason);
}

// Decides everything the writing needs and reports a refusal by throwing. The order of the steps
// matters: starts, then boundaries, then samples, then tags, then names, each resting on those
// before it.
DividePlan planDivide(const DivideRequest& request, const ChunkFiles& files, ProgressSink* bar)
{
    // These need only the request, so a bad value is reported before the source is opened or its
    // frames are read.
    checkValues(request);
    const qint64 length = sourceLengthFor(QStringLiteral("divide"), request.source, files);
    DividePlan plan{AudioTimes(request.source, 0, bar), {}, {}, {}, {}, request.tagParts, {}, {}};
    const Mp3FrameIndex& index = plan.source.index();
    // Equal parts without a pause search can be cut from any data by bytes alone. Every other way
    // counts in frames and so needs MPEG audio.
    const bool byFrames = request.mode != DivideMode::EqualParts || request.nearPauseSeconds;
    if (byFrames && !index.isMp3())
        throw refusal(request, QStringLiteral("it holds no MPEG audio frames to divide at"));

    std::vector<Frame> starts;
    switch (request.mode) {
    case DivideMode::EqualParts:
        plan.boundaries = divideBoundaries(index, request.parts);
        // An empty list means that there are more parts asked for than frames, or bytes for data,
        // to share out.
        if (plan.boundaries.isEmpty())
            throw refusal(request, QStringLiteral("it holds only %1 %2")
                                       .arg(index.isMp3() ? qint64(index.frames().size()) : length)
                                       .arg(index.isMp3() ? QStringLiteral("frames of audio")
                                                          : QStringLiteral("bytes")));
        // Equal parts come as byte boundaries, but the pause search moves frame numbers, so they
        // are turned into frames first.
        if (byFrames)
            starts = startFrames(index, plan.boundaries);
        break;
    case DivideMode::Length:
        starts = lengthStarts(request, index);
        break;
    case DivideMode::AtPauses:
        starts = pauseStarts(request, plan.source, bar);
        break;
    case DivideMode::CueSheet:
        // The sheet is kept in the plan because the sample boundaries, the names and the tags of
        // the parts read it again.
        plan.cue = readCueSheetOf(request, files);
        starts = cueStarts(request, index, plan.cue);
        break;
    }
    // Has to come before the boundaries are made from the starts, or the move would have no effect
    // on the bytes copied.
    if (request.nearPauseSeconds)
        starts = movedToPauses(request, plan.source, starts, bar, plan.note);
    // For equal parts near pauses this replaces the boundaries found above with those of the moved
    // starts.
    if (byFrames)
        plan.boundaries = frameStartBoundaries(index, starts);
    // Left empty when the parts keep to whole frames; writeDivide takes that as its sign to copy
    // by bytes.
    if (request.edges == Edges::Samples && trimsToTheSample(plan.source)) {
        plan.sampleBoundaries =
            sampleBoundaries(request, index, startSamples(request, index, starts, plan.cue.tracks));
    }
    const bool tagged = plan.tagParts && plan.source.isMp3();
    // The names can need the source's tag even when the parts get none, so either reason is enough
    // to read it.
    if (tagged || namesTakeTheTag(request))
        plan.tags.emplace(plan.source);
    plan.targets = targetNames(request, plan);
    // Done while nothing has been written, so names that clash cost no file.
    refuseClashingNames(request.source, plan.targets);
    // Reported only when the parts get tags. It goes on a line of its own after a note about
    // unmoved boundaries, which it must not replace.
    if (tagged && plan.tags->sourceTagUnread()) {
        plan.note += (plan.note.isEmpty() ? QString() : QStringLiteral("\n")) +
                     unreadTagLine(request.source, UnreadTagFate::LeftOut);
    }
    return plan;
}

void writeDivide(const DividePlan& plan, ProgressSink& bar, const ChunkFiles& files)
{
    // The same condition under which planDivide reads the tags, so the optional holds a value
    // here. A caller that changes tagParts between planning and writing would break that.
    const PartTags* tags = plan.tagParts && plan.source.isMp3() ? &*plan.tags : nullptr;
    const int parts = int(plan.boundaries.size() - 1);
    // Every chunk of every part moves the bar.
    CopyPlan copy;
    copy.share = 100;
    for (int part = 1; part <= parts; ++part) {
        // Each part ends at the offset where the next begins, so neighbouring byte stretches
        // neither overlap nor leave a gap.
        Stretch stretch{&plan.source, plan.boundaries[part - 1], plan.boundaries[part],
                        ChunkBeat::Step};
        std::optional<SampleExactStretch> exact;
        // The sample boundaries run in step with the byte boundaries, so the same part number
        // picks the matching pair, and the exact stretch takes the place of the one in whole
        // frames.
        if (!plan.sampleBoundaries.isEmpty()) {
            exact = sampleExactStretch(plan.source, plan.sampleBoundaries[part - 1],
                                       plan.sampleBoundaries[part], true, ChunkBeat::Step);
            stretch = exact->stretch;
        }
        const SampleEdges* edges = exact ? &exact->edges : nullptr;
        const CueSheet* cue = plan.cue.tracks.isEmpty() ? nullptr : &plan.cue;
        // The first part keeps the source's leading tags, wherever its frames start.
        const SourceTags own =
            exact && part == 1 ? SourceTags::CarriedFromAnyStart : SourceTags::WhereTheyStand;
        // With tags, each part gets one made by the callback once the length in milliseconds is
        // known. It captures the part number by value because the loop changes it; tags and cue
        // point into the plan, which outlives the copy.
        copy.outputs.push_back(
            {plan.targets[part - 1], tags ? truePieces(
                                                {stretch}, SourceTags::Replaced,
                                                [tags, part, parts, cue](qint64 lengthMs) {
                                                    return tags->tagOf(part, parts, lengthMs, cue);
                                                },
                                                edges)
                                          : truePieces({stretch}, own, {}, edges)});
    }
    // Runs once for all the parts, after the loop has described each of them, so the bar covers
    // the divide as a whole.
    runCopy(copy, bar, files);
}

QString Divide(const DivideRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    // Planning is complete before the writing starts. The note returned is empty when there is
    // nothing to tell.
    const DividePlan plan = planDivide(request, files, &bar);
    writeDivide(plan, bar, files);
    return plan.note;
}

// Divides by a count with no tags and at whole frames. Settings not named here keep the defaults
// of DivideRequest, and the note is not passed on to the caller.
void Divide(const QString& source, const QString& folder, int count, ProgressSink& bar,
            const ChunkFiles& files)
{
    DivideRequest request;
    request.source = source;
    request.folder = folder;
    request.parts = count;
    request.tagParts = false;
    request.edges = Edges::Frames;
    Divide(request, bar, files);
}
