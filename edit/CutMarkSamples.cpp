/*
 * Changes the cut mark and tells its readers through changed. Samples below 0 are raised to 0, and
 * moving an edge keeps the start at or before the end. begin starts a mark whose end follow moves
 * until fix, while place sets a fixed one at once.
 */
#include "edit/CutMarkSamples.h"

#include <algorithm>

CutMarkSamples::CutMarkSamples(QObject* parent) : QObject(parent) {}

double CutMarkSamples::edgeMs(Edge which) const
{
    // 44100 samples at a rate of 44100 give 1000 ms; a rate of 0, as before any mark, gives 0
    // instead of a division by zero.
    return m_rate > 0 ? double(edge(which)) * 1000 / m_rate : 0.0;
}

void CutMarkSamples::begin(qint64 sample, int sampleRate)
{
    m_set = true;
    m_endFollows = true;
    m_start = m_end = std::max<qint64>(sample, 0);
    m_rate = sampleRate;
    m_active = Edge::Start;
    emit changed();
}

void CutMarkSamples::follow(qint64 sample)
{
    if (!m_endFollows)
        return;
    sample = std::max<qint64>(sample, 0);
    // Playback gone back from 5000 to 400 with the start at 1000 puts both edges at 400.
    if (sample < m_start)
        m_start = sample;
    if (m_end == sample && m_start <= sample)
        return;
    m_end = sample;
    emit changed();
}

void CutMarkSamples::fix(qint64 sample)
{
    if (!m_endFollows)
        return;
    m_endFollows = false;
    m_active = Edge::End;
    m_end = std::max<qint64>(sample, 0);
    m_start = std::min(m_start, m_end);
    emit changed();
}

void CutMarkSamples::setEdge(Edge which, qint64 sample)
{
    if (!m_set)
        return;
    sample = std::max<qint64>(sample, 0);
    m_active = which;
    if (which == Edge::Start) {
        m_start = sample;
        // A mark from 100 to 200 whose start goes to 300 becomes 300 to 300, which is empty.
        m_end = std::max(m_end, sample);
    } else {
        m_end = sample;
        m_start = std::min(m_start, sample);
    }
    emit changed();
}

void CutMarkSamples::place(qint64 from, qint64 to, int sampleRate)
{
    from = std::max<qint64>(from, 0);
    to = std::max<qint64>(to, 0);
    m_set = true;
    m_endFollows = false;
    m_start = std::min(from, to);
    m_end = std::max(from, to);
    m_rate = sampleRate;
    // A drag from 900 back to 300 marks 300 to 900 with the start active.
    m_active = to < from ? Edge::Start : Edge::End;
    emit changed();
}

void CutMarkSamples::setActiveEdge(Edge which)
{
    if (!m_set || m_endFollows || m_active == which)
        return;
    m_active = which;
    emit changed();
}

void CutMarkSamples::switchActiveEdge()
{
    setActiveEdge(m_active == Edge::Start ? Edge::End : Edge::Start);
}

void CutMarkSamples::clear()
{
    // The edges and the rate keep their old values; isSet tells whether they count.
    m_set = false;
    m_endFollows = false;
    emit changed();
}

void CutMarkSamples::restore(const State& state)
{
    if (state == this->state())
        return;
    m_set = state.set;
    m_endFollows = state.endFollows;
    m_start = state.start;
    m_end = state.end;
    m_rate = state.rate;
    m_active = state.active;
    emit changed();
}
