/*
 * Carries the edit model's state to the seek bar and the level strip. Each of the model's two
 * signals has its own method, which reads the model anew and replaces what both controls show, so
 * no state is kept here. Samples become milliseconds for the bar and seconds for the strip.
 */
#include "player/EditView.h"

#include "controls/LevelStrip.h"
#include "controls/SeekLine.h"
#include "edit/EditModel.h"

EditView::EditView(const EditModel& edits, SeekLine& bar, LevelStrip& strip, QObject* parent)
    : QObject(parent), edits(edits), bar(bar), strip(strip)
{
    connect(&edits.mark(), &CutMarkSamples::changed, this, &EditView::showMark);
    connect(&edits, &EditModel::removedChanged, this, &EditView::showRemoved);
    // The signals tell only of later changes, so the present state is drawn once here.
    showMark();
    showRemoved();
}

void EditView::showMark()
{
    const CutMarkSamples& mark = edits.mark();
    using Bright = LevelStrip::BrightEdge;
    // Without a sample rate the mark has no place in time, so it is hidden like a missing one.
    if (!mark.isSet() || mark.sampleRate() <= 0) {
        bar.setClipMarkVisible(false);
        strip.setMark(std::nullopt);
        strip.setBrightEdge(Bright::None);
        return;
    }
    const double start = mark.edgeMs(CutMarkSamples::Edge::Start);
    const double end = mark.edgeMs(CutMarkSamples::Edge::End);
    // The bar takes a start and a length, the strip a start and an end: a mark from 2000 to 5000
    // ms gives (2000, 3000) and {2, 5}.
    bar.setClipMark(float(start), float(end - start));
    strip.setMark(LevelStrip::Seconds{start / 1000, end / 1000});
    if (mark.endFollows())
        strip.setBrightEdge(Bright::None);
    else
        strip.setBrightEdge(mark.activeEdge() == CutMarkSamples::Edge::Start ? Bright::Left
                                                                             : Bright::Right);
}

void EditView::showRemoved()
{
    const double rate = edits.sampleRate();
    std::vector<std::pair<float, float>> bands;
    std::vector<LevelStrip::Seconds> ranges;
    // With no rate both lists stay empty, which clears earlier ranges from the controls.
    if (rate > 0) {
        for (const SampleRange& range : edits.removed()) {
            const double from = double(range.start) / rate;
            const double to = double(range.end) / rate;
            bands.emplace_back(float(from * 1000), float(to * 1000));
            ranges.emplace_back(from, to);
        }
    }
    bar.setBands(std::move(bands));
    strip.setRemovedRanges(std::move(ranges));
}
