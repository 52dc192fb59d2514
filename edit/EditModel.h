#pragma once

#include "edit/CutMarkSamples.h"
#include "surgery/Remove.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <vector>

// What the person edits in the file that plays, in samples per channel at the file's rate: the
// file and its length, the cut mark, and the ranges to remove from it. Every action of the person
// on them (a start or an end press, an edge key, a drag, a removal, a range taken back) is one step
// of the undo stack; the end that follows playback between the two presses is not. Widgets draw
// this model and send it their intents; none of them keeps the mark or the ranges.
class EditModel : public QObject
{
    Q_OBJECT

public:
    using Edge = CutMarkSamples::Edge;

    explicit EditModel(QObject* parent = nullptr);

    // The file the mark and the ranges belong to; empty while none plays.
    const QString& file() const { return m_file; }
    // Its play length once known, 0 before.
    qint64 lengthSamples() const { return m_lengthSamples; }
    // The rate the length and the ranges count in: the file's, or the mark's until it is known.
    int sampleRate() const { return m_rate > 0 ? m_rate : m_mark.sampleRate(); }
    // Another file plays (or none): its mark, its ranges and its steps start empty.
    void openFile(const QString& path);
    void setLength(qint64 samples, int rate);
    // The mark and the ranges go, and the steps with them: the file is no longer what they marked.
    void forgetEdits();

    const CutMarkSamples& mark() const { return m_mark; }
    // The ranges to remove, in order, apart.
    const std::vector<SampleRange>& removed() const { return m_removed; }
    qint64 removedSamples() const;
    // Ranges to remove that no file written holds: the list is not empty, and it or the mark
    // changed since it was last saved (the undo stack's clean state).
    bool hasUnsavedRemovals() const { return !m_removed.empty() && !m_steps.isClean(); }
    // The removed range that holds sample, if any.
    std::optional<SampleRange> removedRangeAt(qint64 sample) const;
    // What the file would play without the removed ranges.
    qint64 remainingSamples() const;

    QUndoStack& steps() { return m_steps; }

    // The start press: a new mark at sample, its end following playback.
    void pressStart(qint64 sample, int rate);
    // The end press: a following end stops at sample. A fixed mark, or none, stays as it is.
    void pressEnd(qint64 sample);
    // An edge key: the edge to sample, and the active one.
    void moveEdge(Edge edge, qint64 sample);
    // An edge taken on the strip or the bar becomes the active one; the moves of its drag, until
    // another edge is taken, make one step.
    void takeEdge(Edge edge);
    void dragEdge(qint64 sample);
    // A drag across the strip: a new fixed mark over the range it covers.
    void placeMark(qint64 from, qint64 to, int rate);
    // Which edge the keys move; no step, as nothing is changed.
    void switchActiveEdge();
    // Delete: with a fixed mark, the mark joins the ranges to remove and goes; without a mark, the
    // range that holds sample comes back. Whether either happened.
    bool removeMarkOrTakeBack(qint64 sample);
    // Playback moved: a following end goes with it. No step.
    void follow(qint64 sample);

signals:
    // The ranges to remove changed (the mark tells of its own changes).
    void removedChanged();

private:
    friend class EditStep;
    struct State
    {
        CutMarkSamples::State mark;
        std::vector<SampleRange> removed;
        bool operator==(const State&) const = default;
    };
    State state() const;
    void restore(const State& state);
    // Runs change as one step named text; steps of the same drag merge into one.
    void step(const QString& text, const std::function<void()>& change, int drag = 0);

    QString m_file;
    qint64 m_lengthSamples = 0;
    int m_rate = 0;
    CutMarkSamples m_mark;
    std::vector<SampleRange> m_removed;
    QUndoStack m_steps;
    int m_drag = 0; // counts the edges taken, so that one drag's moves merge
    Edge m_taken = Edge::Start;
};
