#include "cli/CliJobs.h"

#include "base/ClockText.h"
#include "base/SurgeryError.h"
#include "cli/LabelList.h"
#include "mp3/Mp3StreamScan.h"
#include "surgery/AudioTimes.h"
#include "surgery/ClosingLines.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"
#include "surgery/Pauses.h"
#include "surgery/Remove.h"
#include "surgery/Restore.h"
#include "surgery/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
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
    if (fileSize == 0)
        throw unknownPlayLength(file, FileIsEmpty);
    const std::optional<Mp3StreamScan> scan = scanMp3File(file);
    if (!scan)
        throw unknownPlayLength(file, NoPlayableAudio);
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
    throw SurgeryError(SurgeryError::InvalidArgument,
                       QStringLiteral("\"%1\" plays for %2; %3 lies beyond its end.")
                           .arg(file, secondsText(double(lengthMs) / 1000), secondsText(seconds)));
}

// The longest time the clock of whole milliseconds can tell; later ones lie beyond any file.
constexpr double latestMs = 1e15;

// Refuses to replace targets that no trash can take, unless the request allows it.
void refuseLosing(const CliRequest& request, const QStringList& targets)
{
    if (request.replace)
        return;
    const QStringList lost = untrashable(targets);
    if (lost.isEmpty())
        return;
    if (lost.size() == 1)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("\"%1\" will be replaced and cannot be restored from "
                                          "the trash: give --replace to replace it anyway.")
                               .arg(lost.first()));
    throw SurgeryError(SurgeryError::InvalidArgument,
                       QStringLiteral("%1 earlier parts in \"%2\" will be replaced and cannot be "
                                      "restored from the trash: give --replace to replace them "
                                      "anyway.")
                           .arg(lost.size())
                           .arg(QFileInfo(lost.first()).path()));
}

Edges edgesOf(const CliRequest& request)
{
    return request.keepFrames ? Edges::Frames : Edges::Samples;
}

// The frame an edge at ms starts, moved to the quietest frame within half a second: the rule of
// the window's snap key. An edge at the end of the file stays there.
qsizetype snappedEdge(const Mp3FrameIndex& index, const std::vector<float>& levels, qint64 ms)
{
    if (ms >= index.lengthMs())
        return qsizetype(index.frames().size());
    const double frameSeconds = double(index.samplesPerFrame()) / index.sampleRate();
    return quietestFrameNear(levels, index.frameAtMs(ms), std::ptrdiff_t(0.5 / frameSeconds));
}

// A snapped cut reads the whole file once, through its shared analysis, for the levels of its
// frames.
void snappedCut(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    const QString& source = request.first;
    const AudioTimes times(source, 0, &bar);
    if (times.fileSize() == 0)
        throw unknownPlayLength(source, FileIsEmpty);
    const std::vector<float> levels = times.framePeaksDb();
    const Mp3FrameIndex& index = times.index();
    if (!times.isMp3() || levels.size() != index.frames().size())
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot snap the cut of \"%1\" to its pauses: the levels "
                                          "of its audio are not known.")
                               .arg(source));
    requireWithin(request.to, index.lengthMs(), source);
    const auto edgeMs = [](double seconds) {
        return qint64(std::clamp(std::round(seconds * 1000), 0.0, latestMs));
    };
    const qsizetype first = snappedEdge(index, levels, edgeMs(request.from));
    const qsizetype end = snappedEdge(index, levels, edgeMs(request.to));
    const auto sampleAt = [&index](qsizetype frame) {
        return frame >= qsizetype(index.frames().size()) ? index.lengthSamples()
                                                         : index.frameStartSample(frame);
    };
    CutSamples(times, request.second, {sampleAt(first), sampleAt(end), index.sampleRate()}, bar,
               files, edgesOf(request));
}

// The window's cut of whole marked seconds, at any fraction of a second. The frame index of an
// MP3 file scans it as the player does, so its length is the player's and the file is scanned
// once, and only as far as the end of the cut where the frames before it tell their times; other
// files get their length from the decoder and their times in proportion to it.
void cut(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    const QString& source = request.first;
    refuseLosing(request, {request.second});
    requireReadable(source, files);
    if (request.snap) {
        snappedCut(request, bar, files);
        return;
    }
    const qint64 toMs = qint64(std::clamp(std::round(request.to * 1000), 0.0, latestMs));
    std::optional<AudioTimes> times(std::in_place, source, Mp3FrameIndex::ofFileUpTo(source, toMs),
                                    0);
    qint64 lengthMs = times->index().lengthMs();
    if (!times->isMp3()) {
        lengthMs = playLengthMs(source, times->fileSize());
        times.emplace(source, playSeconds(lengthMs));
    }
    requireWithin(request.to, lengthMs, source);
    CutSeconds(*times, request.second, request.from, request.to, bar, files, edgesOf(request));
}

JoinOutcome join(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files)
{
    refuseLosing(request, {request.first});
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
        const qint64 lengthMs = playLengthMs(request.first, requireReadable(request.first, files));
        requireWithin(request.at, lengthMs, request.first);
        at.mode = JoinMode::Middle;
        at.playSeconds = playSeconds(lengthMs);
        // As the window reads a typed time.
        at.seconds = insertSeconds(0, request.at);
        break;
    }
    }
    return Join(request.first, request.second, at, bar, files);
}

// The ranges given and listed, at the file's samples: each must lie within the file on the
// player's clock of whole milliseconds, its end there being the file's end.
std::vector<SampleRange> sampleRanges(const std::vector<SecondsRange>& ranges,
                                      const Mp3FrameIndex& index, const QString& file)
{
    std::vector<SampleRange> samples;
    const auto sampleAt = [&index](double seconds) {
        return std::min(qint64(std::llround(seconds * index.sampleRate())), index.lengthSamples());
    };
    for (const SecondsRange& range : ranges) {
        if (std::round(range.to * 1000) > double(index.lengthMs()))
            throw SurgeryError(SurgeryError::InvalidArgument,
                               QStringLiteral("\"%1\" plays for %2; the range %3–%4 runs past "
                                              "its end.")
                                   .arg(file, clockTextOfMs(index.lengthMs()),
                                        clockTextOfMs(qint64(std::round(range.from * 1000))),
                                        clockTextOfMs(qint64(std::round(range.to * 1000)))));
        samples.push_back({sampleAt(range.from), sampleAt(range.to)});
    }
    return samples;
}

// Every range is checked before the file's audio is read: a list with a wrong line is refused
// at once.
void remove(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files,
            const std::function<void(const QString&)>& tell)
{
    const QString& source = request.first;
    refuseLosing(request, {request.second});
    requireReadable(source, files);
    std::vector<SecondsRange> ranges = request.ranges;
    if (!request.rangesFile.isEmpty()) {
        const std::vector<SecondsRange> listed = readLabelList(request.rangesFile, files);
        ranges.insert(ranges.end(), listed.begin(), listed.end());
    }
    // Snapping wants the levels of the file's shared analysis; without it the frames alone do,
    // read by the scan that hops from header to header where it counts as the player does.
    const AudioTimes times = request.snap ? AudioTimes(source, 0, &bar)
                                          : AudioTimes(source, Mp3FrameIndex::ofFile(source), 0);
    if (times.fileSize() == 0)
        throw unknownPlayLength(source, FileIsEmpty);
    std::vector<SampleRange> samples;
    if (times.isMp3())
        samples = sampleRanges(ranges, times.index(), source);
    const RemoveOutcome outcome =
        RemoveRanges(times, request.second, samples, request.snap, bar, files);
    for (const QString& line : removeLines(source, request.second, outcome))
        tell(line);
}

void tellUnlessEmpty(const QString& news, const std::function<void(const QString&)>& tell)
{
    if (!news.isEmpty())
        tell(news);
}

DivideRequest divideRequest(const CliRequest& request)
{
    DivideRequest divide;
    divide.source = request.first;
    divide.folder = request.second;
    divide.mode = request.divideMode;
    divide.parts = request.parts;
    divide.lengthSeconds = request.length;
    divide.pauses = request.pauses;
    divide.cueSheet = request.cueSheet;
    divide.nearPauseSeconds = request.nearPause;
    divide.tagParts = request.tagParts;
    divide.namePattern = request.partName;
    divide.edges = edgesOf(request);
    return divide;
}

// As split tools do, the parts' folder is made when only its last folder is missing; a divide
// that is refused or fails takes it away again, empty as it is.
void divide(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files,
            const std::function<void(const QString&)>& tell)
{
    // Only a plan tells how many parts a divide writes, and so which files it replaces.
    const DividePlan plan = planDivide(divideRequest(request), files);
    refuseLosing(request, plan.targets);
    QString folder = request.second;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QFileInfo info(folder);
    const bool make = !info.exists() && !info.isSymLink() && info.dir().exists();
    if (make && !QDir().mkdir(folder))
        throw fileError(errno, folder, FileAction::Create);
    try {
        writeDivide(plan, bar, files);
    } catch (...) {
        if (make)
            QDir().rmdir(folder);
        throw;
    }
    if (make)
        tell(QStringLiteral("Made the folder \"%1\".").arg(folder));
    tell(wroteLine(plan.targets.size(), folder));
    tellUnlessEmpty(plan.note, tell);
}

} // namespace

void runCliJob(const CliRequest& request, ProgressSink& bar, const ChunkFiles& files,
               const std::function<void(const QString&)>& tell)
{
    switch (request.command) {
    case CliCommand::Cut:
        cut(request, bar, files);
        for (const QString& line : cutLines(request.first, request.second))
            tell(line);
        break;
    case CliCommand::Divide:
        divide(request, bar, files, tell);
        break;
    case CliCommand::Join: {
        const JoinOutcome outcome = join(request, bar, files);
        for (const QString& line : joinLines(request.first, outcome.mayClickWhereFile1Resumes))
            tell(line);
        break;
    }
    case CliCommand::Remove:
        remove(request, bar, files, tell);
        break;
    case CliCommand::Restore:
        tell(restoredLine(restoreFromTrash(request.first, files)));
        break;
    case CliCommand::Help:
    case CliCommand::Version:
        break;
    }
}
