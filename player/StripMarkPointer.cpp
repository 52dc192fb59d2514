#include "player/StripMarkPointer.h"

#include "player/CutMarkSamples.h"

#include <cmath>

namespace {

CutMarkSamples::Edge edgeOf(LevelStrip::BrightEdge edge)
{
    return edge == LevelStrip::BrightEdge::Left ? CutMarkSamples::Edge::Start
                                                : CutMarkSamples::Edge::End;
}

qint64 samplesOf(double ms, int rate)
{
    return std::llround(ms * rate / 1000);
}

} // namespace

StripMarkPointer::StripMarkPointer(LevelStrip& strip, CutMarkSamples& marks,
                                   std::function<int()> sampleRate, QObject* parent)
    : QObject(parent), marks(marks), sampleRate(std::move(sampleRate))
{
    connect(&strip, &LevelStrip::edgeTaken, this, [this](LevelStrip::BrightEdge edge) {
        m_takenAt = this->marks.edge(edgeOf(edge));
        this->marks.setActiveEdge(edgeOf(edge));
    });
    connect(&strip, &LevelStrip::edgeDragged, this, [this](LevelStrip::BrightEdge edge, float by) {
        this->marks.setEdge(edgeOf(edge), m_takenAt + samplesOf(by, this->marks.sampleRate()));
    });
    connect(&strip, &LevelStrip::rangeDragged, this, [this](float from, float to) {
        const int rate = this->sampleRate();
        this->marks.place(samplesOf(from, rate), samplesOf(to, rate), rate);
    });
}
