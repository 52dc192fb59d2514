/*
 * Turns a mark, in seconds or in samples, into one stretch of the source and copies that to a
 * target. The two kinds of cut hand over to each other: a source that trims to the sample goes
 * from seconds to samples, and data go from samples to whole seconds. Each way ends in a single
 * copy, and empty sources and empty marks are thrown as errors before it. Byte ranges are 1-based
 * in a CutRange but offsets from 0 in a Stretch, so the step between them takes off 1.
 */
#include "surgery/CutOrDivide.h"

#include "surgery/AudioTimes.h"
#include "surgery/Copy.h"
#include "surgery/SampleExactStretch.h"
#include "surgery/TimeToBytes.h"
#include "surgery/TrueHeaderOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>

CutRange proportionalCutRange(double fromSeconds, double toSeconds, qint64 fileLength,
                              qint64 playSeconds, const QString& file)
{
    // With 1000 bytes playing 10 seconds, 2 to 5 seconds gives 200 and 500, a size of 300. Only
    // the start is raised to 1, so an end that works out at 0 gives a size of -1, which CutSeconds
    // refuses with a message of its own.
    CutRange range;
    range.startByte = std::max<qint64>(1, bytesBefore(fromSeconds, fileLength, playSeconds, file));
    range.endByte = bytesBefore(toSeconds, fileLength, playSeconds, file);
    return range;
}

CutRange cutRange(const AudioTimes& times, double fromSeconds, double toSeconds)
{
    if (!times.isMp3())
        return proportionalCutRange(fromSeconds, toSeconds, times.fileSize(), times.playSeconds(),
                                    times.file());
    // The tags after the audio stay out: a cut is no longer the file they describe.
    const qint64 audioEnd = times.index().tags().audioEnd;
    // A count of bytes before the time becomes a 1-based position: 417 bytes before it make 418.
    // Where both times lie beyond the audio, both ends meet at audioEnd and the size is 0.
    return {std::min(times.bytesBefore(fromSeconds), audioEnd) + 1,
            std::min(times.bytesBefore(toSeconds), audioEnd) + 1};
}

QString partFileName(const QString& folder, int part, const QString& pattern)
{
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    // The pattern is copied because replace() changes the string it is called on. Each %n is
    // replaced, with no leading zeros.
    return folder + separator +
           QString(pattern).replace(QStringLiteral("%n"), QString::number(part));
}

namespace {

SurgeryError emptySource(const QString& job, const QString& source)
{
    // Both texts go into one arg() call, so a "%1" or "%2" within a file name is left as it is.
    return SurgeryError(SurgeryError::InvalidArgument,
                        QStringLiteral("Cannot %1 \"%2\": the file is empty.").arg(job, source));
}

// The reason brings its own full stop, unlike the reasons given to divideRefusal.
SurgeryError emptyMark(const QString& source, const QString& reason)
{
    return SurgeryError(SurgeryError::InvalidArgument,
                        QStringLiteral("Cannot cut \"%1\": %2").arg(source, reason));
}

} // namespace

qint64 sourceLengthFor(const QString& job, const QString& source, const ChunkFiles& files)
{
    const qint64 length = files.FileLength(source);
    if (length == 0)
        throw emptySource(job, source);
    return length;
}

qint64 cutSourceLength(const QString& source, const ChunkFiles& files)
{
    return sourceLengthFor(QStringLiteral("cut"), source, files);
}

void CutSeconds(const QString& source, const QString& target, double fromSeconds, double toSeconds,
                qint64 playSeconds, ProgressSink& bar, const ChunkFiles& files, Edges edges)
{
    // A missing, empty or folder source is reported for what it is before its times are read.
    cutSourceLength(source, files);
    // The temporary AudioTimes lives until this call has returned, which the copy needs because
    // its Stretch points to it.
    CutSeconds(AudioTimes(source, playSeconds, &bar), target, fromSeconds, toSeconds, bar, files,
               edges);
}

void CutSeconds(const AudioTimes& source, const QString& target, double fromSeconds,
                double toSeconds, ProgressSink& bar, const ChunkFiles& files, Edges edges)
{
    if (source.fileSize() == 0)
        throw emptySource(QStringLiteral("cut"), source.file());
    const auto refuseEmpty = [&] {
        // Written as a negation so that a time that is not a number is refused as well.
        if (!(toSeconds > fromSeconds))
            throw emptyMark(source.file(), QStringLiteral("the mark is shorter than one second."));
    };
    if (edges == Edges::Samples && trimsToTheSample(source)) {
        refuseEmpty();
        const int rate = source.index().sampleRate();
        // The nearest samples; far beyond any file, the end of it.
        const auto sampleAt = [rate](double seconds) {
            // At 44100 samples a second, 1.5 seconds is sample 66150. The limits keep the value in
            // the range a qint64 can take.
            return qint64(std::clamp(std::round(seconds * rate), 0.0, 1e15));
        };
        // The mark carries the source's own rate, so atRate leaves its samples unchanged.
        CutSamples(source, target, {sampleAt(fromSeconds), sampleAt(toSeconds), rate}, bar, files,
                   edges);
        return;
    }
    const CutRange range = cutRange(source, fromSeconds, toSeconds);
    refuseEmpty();
    // Reached by data: in a file of 5 bytes playing 10 seconds, a mark from 0 to 1 ends at byte 0
    // but starts at byte 1.
    if (range.size() < 0)
        throw emptyMark(source.file(),
                        QStringLiteral("the mark ends before the first byte of the file."));
    if (range.size() == 0)
        throw emptyMark(source.file(), QStringLiteral("the mark holds no audio."));
    const Stretch marked{&source, range.startByte - 1, range.endByte - 1, ChunkBeat::Step};
    runCopy(steppedPlan(truePieces({marked}, SourceTags::CarriedFromAnyStart), target), bar, files);
}

namespace {

// A sample of the mark counted at the file's own rate.
qint64 atRate(qint64 sample, int markRate, int rate)
{
    // A mark without a rate is taken as already counted at the file's. Otherwise 48000 samples at
    // 48000 become 44100 at 44100, fractions being cut off.
    if (markRate == rate || markRate <= 0)
        return sample;
    // Beyond any file: it stays beyond it, unmultiplied.
    if (sample > std::numeric_limits<qint64>::max() / std::max(rate, 1))
        return std::numeric_limits<qint64>::max();
    return sample * rate / markRate;
}

} // namespace

std::optional<SurgeryError> markRefusal(const AudioTimes& source, const SampleMark& mark,
                                        Edges edges)
{
    // Data are not judged here; CutSeconds refuses their empty marks when the cut runs.
    if (!source.isMp3())
        return std::nullopt;
    const Mp3FrameIndex& index = source.index();
    const qint64 start = atRate(mark.start, mark.rate, index.sampleRate());
    const qint64 end = atRate(mark.end, mark.rate, index.sampleRate());
    if (edges == Edges::Samples && trimsToTheSample(source)) {
        // The mark is clipped to the samples of the file, as CutSamples clips it, so a mark wholly
        // beyond the end is refused.
        if (std::min(end, index.lengthSamples()) <= std::max<qint64>(start, 0))
            return emptyMark(source.file(), QStringLiteral("the mark holds no audio."));
        return std::nullopt;
    }
    // The mark must be at least as long as a frame, so its two ends cannot lie in the same frame.
    if (end - start < index.samplesPerFrame())
        return emptyMark(source.file(), QStringLiteral("the mark holds no whole frame of audio."));
    return std::nullopt;
}

void CutSamples(const AudioTimes& source, const QString& target, const SampleMark& mark,
                ProgressSink& bar, const ChunkFiles& files, Edges edges)
{
    if (!source.isMp3()) {
        // Data keeps to whole seconds: the seconds the mark starts and ends in.
        const auto wholeSeconds = [&mark](qint64 sample) {
            // The division is one of integers: 100000 samples at 44100 give 2 seconds. A mark
            // within one second therefore becomes empty, and CutSeconds refuses it.
            return mark.rate > 0 ? double(std::max<qint64>(sample, 0) / mark.rate) : 0.0;
        };
        // Relies on trimsToTheSample being false for data; otherwise the two functions would call
        // each other without end.
        CutSeconds(source, target, wholeSeconds(mark.start), wholeSeconds(mark.end), bar, files);
        return;
    }
    if (source.fileSize() == 0)
        throw emptySource(QStringLiteral("cut"), source.file());
    if (const std::optional<SurgeryError> refusal = markRefusal(source, mark, edges))
        throw *refusal;
    const int rate = source.index().sampleRate();
    if (edges == Edges::Samples && trimsToTheSample(source)) {
        const qint64 length = source.index().lengthSamples();
        const SampleExactStretch exact = sampleExactStretch(
            source, std::max<qint64>(atRate(mark.start, mark.rate, rate), 0),
            std::min(atRate(mark.end, mark.rate, rate), length), false, ChunkBeat::Step);
        runCopy(steppedPlan(
                    truePieces({exact.stretch}, SourceTags::CarriedFromAnyStart, {}, &exact.edges),
                    target),
                bar, files);
        return;
    }
    // The tags after the audio stay out: a cut is no longer the file they describe.
    const qint64 audioEnd = source.index().tags().audioEnd;
    const qint64 startByte =
        std::min(source.bytesBeforeSample(atRate(mark.start, mark.rate, rate)), audioEnd);
    const qint64 endByte =
        std::min(source.bytesBeforeSample(atRate(mark.end, mark.rate, rate)), audioEnd);
    // Catches a mark that lies beyond the audio: markRefusal compares only its length with a frame
    // here, and the clipping then brings both ends to audioEnd.
    if (endByte <= startByte)
        throw emptyMark(source.file(), QStringLiteral("the mark holds no audio."));
    // These are already offsets from 0, so nothing is taken off as in CutSeconds.
    const Stretch marked{&source, startByte, endByte, ChunkBeat::Step};
    runCopy(steppedPlan(truePieces({marked}, SourceTags::CarriedFromAnyStart), target), bar, files);
}
