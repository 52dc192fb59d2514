#include "surgery/Remove.h"

#include "base/ClockText.h"
#include "surgery/AudioTimes.h"
#include "surgery/Copy.h"
#include "surgery/JoinSeams.h"
#include "surgery/Pauses.h"
#include "surgery/SampleExactStretch.h"
#include "surgery/TrueHeaderOutput.h"

#include <algorithm>

namespace {

// Frames removed inside the file: frames end up to resume - 1, counted from 0.
struct FrameCut
{
    qint64 end = 0;
    qint64 resume = 0;
};

// Where the result's audio lies in the source: from start up to end - 1 on the player's clock, the
// two edges exact, without the frames of each inner cut, in order.
struct Layout
{
    qint64 start = 0;
    qint64 end = 0;
    std::vector<FrameCut> inner;
};

QString rangeText(const SampleRange& range, int rate)
{
    const auto ms = [rate](qint64 sample) { return clockTextOfMs(sample * 1000 / rate); };
    return ms(range.start) + QStringLiteral("–") + ms(range.end);
}

SurgeryError refusal(const QString& file, const QString& reason)
{
    return SurgeryError(SurgeryError::InvalidArgument,
                        QStringLiteral("Cannot remove ranges from \"%1\": %2").arg(file, reason));
}

class SeamEdges
{
public:
    SeamEdges(const Mp3FrameIndex& index, const std::vector<float>* levels)
        : m_index(index), m_levels(levels), m_perFrame(index.samplesPerFrame()),
          m_skipped(index.skippedSamples()), m_frames(qint64(index.frames().size()))
    {
    }

    // The frame edge nearest sample: the start of frame k is decoded sample k × perFrame.
    qint64 nearest(qint64 sample) const
    {
        return std::clamp((sample + m_skipped + m_perFrame / 2) / m_perFrame, qint64(0), m_frames);
    }
    // The start of the quietest frame within half a second of sample, as a cut's edge snaps.
    qint64 quietest(qint64 sample) const
    {
        const double frameSeconds = double(m_perFrame) / m_index.sampleRate();
        return quietestFrameNear(*m_levels, m_index.frameAtSample(sample),
                                 std::ptrdiff_t(0.5 / frameSeconds));
    }
    FrameCut cutOf(const SampleRange& range) const
    {
        const FrameCut nearestCut{nearest(range.start), nearest(range.end)};
        if (!m_levels)
            return nearestCut;
        // Snapped edges that would cross keep to the nearest ones.
        const FrameCut quiet{quietest(range.start), quietest(range.end)};
        return quiet.end < quiet.resume ? quiet : nearestCut;
    }
    // The sample on the player's clock where frame edge k lies.
    qint64 sampleAt(qint64 edge) const { return edge * m_perFrame - m_skipped; }
    // The frame that plays sample.
    qint64 frameOf(qint64 sample) const { return (sample + m_skipped) / m_perFrame; }
    qint64 perFrame() const { return m_perFrame; }

private:
    const Mp3FrameIndex& m_index;
    const std::vector<float>* m_levels;
    qint64 m_perFrame;
    qint64 m_skipped;
    qint64 m_frames;
};

Layout layoutOf(const Mp3FrameIndex& index, const std::vector<SampleRange>& merged,
                const SeamEdges& edges)
{
    Layout layout{0, index.lengthSamples(), {}};
    std::vector<FrameCut> cuts;
    for (const SampleRange& range : merged) {
        if (range.start <= 0)
            layout.start = range.end;
        else if (range.end >= index.lengthSamples())
            layout.end = range.start;
        else if (const FrameCut cut = edges.cutOf(range); cut.end < cut.resume)
            cuts.push_back(cut);
    }
    // Ranges closer than a frame may meet once at frame edges.
    std::sort(cuts.begin(), cuts.end(),
              [](const FrameCut& a, const FrameCut& b) { return a.end < b.end; });
    for (const FrameCut& cut : cuts) {
        if (!layout.inner.empty() && cut.end <= layout.inner.back().resume)
            layout.inner.back().resume = std::max(layout.inner.back().resume, cut.resume);
        else
            layout.inner.push_back(cut);
    }
    // What is kept between an exact edge and a cut beside it, when it reaches no frame edge, goes
    // with the cut: the edge moves to the cut's far side.
    while (!layout.inner.empty() && layout.inner.front().end <= edges.frameOf(layout.start)) {
        layout.start = std::max(layout.start, edges.sampleAt(layout.inner.front().resume));
        layout.inner.erase(layout.inner.begin());
    }
    while (!layout.inner.empty() && layout.inner.back().resume > edges.frameOf(layout.end - 1)) {
        layout.end = std::min(layout.end, edges.sampleAt(layout.inner.back().end));
        layout.inner.pop_back();
    }
    return layout;
}

} // namespace

std::vector<SampleRange> mergedRanges(std::vector<SampleRange> ranges)
{
    std::erase_if(ranges, [](const SampleRange& range) { return range.end <= range.start; });
    std::sort(ranges.begin(), ranges.end(),
              [](const SampleRange& a, const SampleRange& b) { return a.start < b.start; });
    std::vector<SampleRange> merged;
    for (const SampleRange& range : ranges) {
        if (!merged.empty() && range.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    return merged;
}

std::optional<SurgeryError> removalRefusal(const AudioTimes& source,
                                           const std::vector<SampleRange>& ranges)
{
    const QString& file = source.file();
    if (source.fileSize() == 0)
        return refusal(file, QStringLiteral("the file is empty."));
    if (!trimsToTheSample(source))
        return refusal(file, QStringLiteral("it holds no MP3 audio of Layer III."));
    if (ranges.empty())
        return refusal(file, QStringLiteral("no range is given."));
    const Mp3FrameIndex& index = source.index();
    const int rate = index.sampleRate();
    for (const SampleRange& range : ranges) {
        if (range.end <= range.start || range.start < 0)
            return refusal(
                file, QStringLiteral("the range %1 holds no audio.").arg(rangeText(range, rate)));
        if (range.end > index.lengthSamples())
            return refusal(file, QStringLiteral("the range %1 runs past its end at %2.")
                                     .arg(rangeText(range, rate), clockTextOfMs(index.lengthMs())));
    }
    const std::vector<SampleRange> merged = mergedRanges(ranges);
    if (merged.size() == 1 && merged.front() == SampleRange{0, index.lengthSamples()})
        return refusal(file, QStringLiteral("the ranges hold all of its audio, and nothing would "
                                            "be left."));
    return std::nullopt;
}

RemoveOutcome RemoveRanges(const AudioTimes& source, const QString& target,
                           const std::vector<SampleRange>& ranges, bool snap, ProgressSink& bar,
                           const ChunkFiles& files)
{
    if (const std::optional<SurgeryError> refused = removalRefusal(source, ranges))
        throw *refused;
    const Mp3FrameIndex& index = source.index();
    const std::vector<Mp3Frame>& frames = index.frames();
    const std::vector<SampleRange> merged = mergedRanges(ranges);

    std::vector<float> levels;
    if (snap) {
        levels = source.framePeaksDb(&bar);
        if (levels.size() != frames.size())
            throw refusal(source.file(),
                          QStringLiteral("the levels of its audio, which snapping needs, are not "
                                         "known."));
    }
    const SeamEdges edges(index, snap ? &levels : nullptr);
    const Layout layout = layoutOf(index, merged, edges);
    if (layout.end <= layout.start)
        throw refusal(source.file(), QStringLiteral("the ranges hold all of its audio, and "
                                                    "nothing would be left."));

    SampleExactStretch exact =
        sampleExactStretch(source, layout.start, layout.end, true, ChunkBeat::Step);
    RemoveOutcome outcome;
    outcome.ranges = qsizetype(merged.size());
    outcome.rate = index.sampleRate();
    for (const SampleRange& range : merged)
        outcome.removedSamples += range.end - range.start;

    std::vector<Stretch> kept;
    std::vector<ReplacedFrame> repacked;
    qint64 from = exact.stretch.from;
    qint64 removedFrames = 0;
    for (const FrameCut& cut : layout.inner) {
        kept.push_back({&source, from, frames[size_t(cut.end)].offset, ChunkBeat::Step});
        from = frames[size_t(cut.resume)].offset;
        const qint64 seamAt =
            edges.sampleAt(cut.end) - layout.start - removedFrames * edges.perFrame();
        removedFrames += cut.resume - cut.end;
        outcome.innerCuts.push_back({edges.sampleAt(cut.end), edges.sampleAt(cut.resume)});
        const SeamRepair seam = repairSeam(&source, cut.end - 1, source, cut.resume);
        // A kept stretch of one frame may be wanted at both its seams: the first one has it.
        const bool taken =
            std::any_of(repacked.begin(), repacked.end(), [&seam](const ReplacedFrame& frame) {
                return frame.offset == seam.repack.offset;
            });
        if (seam.clicks || (seam.repack.source && taken))
            outcome.mayClickAt.push_back(seamAt);
        else if (seam.repack.source)
            repacked.push_back(seam.repack);
    }
    kept.push_back({&source, from, exact.stretch.to, ChunkBeat::Step});
    // The file's tags at its end stay with it, though its last frames go.
    if (exact.stretch.to < index.fileSize() && index.tags().audioEnd < index.fileSize())
        kept.push_back({&source, index.tags().audioEnd, index.fileSize(), ChunkBeat::Step});
    exact.edges.lengthSamples = layout.end - layout.start - removedFrames * edges.perFrame();
    outcome.lengthSamples = exact.edges.lengthSamples;

    runCopy(
        steppedPlan(truePieces(kept, SourceTags::CarriedFromAnyStart, {}, &exact.edges, repacked),
                    target),
        bar, files);
    return outcome;
}
