#pragma once

#include <QObject>

// A place in a file: a sample per channel and the rate it counts in.
struct SamplePlace
{
    qint64 sample = 0;
    int sampleRate = 0;
};

// The cut mark of the open file in samples per channel at the file's rate, so that it keeps every
// sample however long the file. The edit model owns it and changes it; everything else reads it. A
// start press sets both edges where the sound is; the end then follows playback until the end press
// fixes it.
class CutMarkSamples : public QObject
{
    Q_OBJECT

public:
    enum class Edge
    {
        Start,
        End,
    };

    explicit CutMarkSamples(QObject* parent = nullptr);

    // Whether there is a mark to show and cut.
    bool isSet() const { return m_set; }
    // From the start press until the end press.
    bool endFollows() const { return m_endFollows; }
    qint64 start() const { return m_start; }
    qint64 end() const { return m_end; }
    qint64 edge(Edge which) const { return which == Edge::Start ? m_start : m_end; }
    int sampleRate() const { return m_rate; }
    // The edge the keys move: the one last set, taken or switched to.
    Edge activeEdge() const { return m_active; }
    // An edge in milliseconds, for drawing.
    double edgeMs(Edge which) const;

    // The start press: both edges at sample, the end following playback from there.
    void begin(qint64 sample, int sampleRate);
    // Playback moved to sample: a following end goes with it, and a start it went back past
    // starts again there.
    void follow(qint64 sample);
    // The end press: a following end stops at sample. A fixed mark, or none, stays as it is.
    void fix(qint64 sample);
    // Moves one edge of a mark that is set, which becomes the active one; an edge moved past the
    // other takes it along, so the start never lies after the end.
    void setEdge(Edge which, qint64 sample);
    // A fixed mark over [min(from, to), max(from, to)], as a drag across the strip makes it;
    // the edge at to becomes the active one.
    void place(qint64 from, qint64 to, int sampleRate);
    // Makes an edge of a fixed mark the active one without moving it.
    void setActiveEdge(Edge which);
    void switchActiveEdge();
    // No mark any more; told even when there was none, so that what shows one lets go.
    void clear();

    // All of the mark, to keep and to put back as it was.
    struct State
    {
        bool set = false;
        bool endFollows = false;
        qint64 start = 0;
        qint64 end = 0;
        int rate = 0;
        Edge active = Edge::Start;
        bool operator==(const State&) const = default;
    };
    State state() const { return {m_set, m_endFollows, m_start, m_end, m_rate, m_active}; }
    void restore(const State& state);

signals:
    // Any of the above changed the mark.
    void changed();

private:
    bool m_set = false;
    bool m_endFollows = false;
    qint64 m_start = 0;
    qint64 m_end = 0;
    int m_rate = 0;
    Edge m_active = Edge::Start;
};
