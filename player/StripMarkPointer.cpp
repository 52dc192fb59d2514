/*
 * Turns the strip's pointer signals into edits of the cut mark, converting milliseconds to samples
 * on the way. A press records the edge's sample, and each drag signal adds its offset to that
 * recorded place, so rounding does not pile up between signals.
 */
#include "player/StripMarkPointer.h"

#include "edit/EditModel.h"

#include <cmath>

namespace {

CutMarkSamples::Edge edgeOf(LevelStrip::BrightEdge edge)
{
    return edge == LevelStrip::BrightEdge::Left ? CutMarkSamples::Edge::Start
                                                : CutMarkSamples::Edge::End;
}

// Rounds to the nearest sample: 2.5 ms at 44,100 Hz is 110.25, so 110.
qint64 samplesOf(double ms, int rate)
{
    return std::llround(ms * rate / 1000);
}

} // namespace

StripMarkPointer::StripMarkPointer(LevelStrip& strip, EditModel& edits,
                                   std::function<int()> sampleRate, QObject* parent)
    : QObject(parent), edits(edits), sampleRate(std::move(sampleRate))
{
    connect(&strip, &LevelStrip::edgeTaken, this, [this](LevelStrip::BrightEdge edge) {
        m_takenAt = this->edits.mark().edge(edgeOf(edge));
        this->edits.takeEdge(edgeOf(edge));
    });
    connect(&strip, &LevelStrip::edgeDragged, this, [this](LevelStrip::BrightEdge, float by) {
        this->edits.dragEdge(m_takenAt + samplesOf(by, this->edits.mark().sampleRate()));
    });
    connect(&strip, &LevelStrip::rangeDragged, this, [this](float from, float to) {
        const int rate = this->sampleRate();
        this->edits.placeMark(samplesOf(from, rate), samplesOf(to, rate), rate);
    });
}
