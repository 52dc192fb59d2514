/*
 * Holds the edits of the playing file and makes them undoable by snapshots. An undoable action
 * goes through step, which takes the state before and after a change and pushes both as an
 * EditStep; undo and redo then put back a whole State through restore. The mark tells of its
 * changes through its own signal, the ranges through removedChanged. File, length and rate are not
 * part of the State, so undo leaves them alone.
 */
#include "edit/EditModel.h"

#include <QUndoCommand>
#include <algorithm>

// One step: the model as it was before and after it. The state after is the model's already when
// the step is pushed, so doing it again changes nothing.
class EditStep : public QUndoCommand
{
public:
    static constexpr int DragId = 1;

    EditStep(EditModel& model, const QString& text, EditModel::State before, EditModel::State after,
             int drag)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)),
          m_after(std::move(after)), m_drag(drag)
    {
    }

    void undo() override { m_model.restore(m_before); }
    void redo() override { m_model.restore(m_after); }
    // QUndoStack tries a merge only between commands of the same id other than -1, so steps
    // outside a drag stay single.
    int id() const override { return m_drag > 0 ? DragId : -1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* later = static_cast<const EditStep*>(other);
        if (later->m_drag != m_drag)
            return false;
        // m_before stays that of the first move: a drag from 100 over 120 to 150 goes back to 100
        // in one undo.
        m_after = later->m_after;
        return true;
    }

private:
    EditModel& m_model;
    EditModel::State m_before;
    EditModel::State m_after;
    int m_drag;
};

EditModel::EditModel(QObject* parent) : QObject(parent) {}

void EditModel::openFile(const QString& path)
{
    if (path == m_file)
        return;
    m_file = path;
    m_lengthSamples = 0;
    m_rate = 0;
    forgetEdits();
}

void EditModel::setLength(qint64 samples, int rate)
{
    m_lengthSamples = samples;
    m_rate = rate;
    emit removedChanged();
}

void EditModel::forgetEdits()
{
    // The steps hold the old marks and ranges; left in the stack, an undo would bring them back.
    m_steps.clear();
    m_mark.clear();
    if (!m_removed.empty()) {
        m_removed.clear();
        emit removedChanged();
    }
}

qint64 EditModel::removedSamples() const
{
    qint64 samples = 0;
    for (const SampleRange& range : m_removed)
        samples += range.end - range.start;
    return samples;
}

std::optional<SampleRange> EditModel::removedRangeAt(qint64 sample) const
{
    for (const SampleRange& range : m_removed) {
        // The end is not part of a range: 100 to 200 holds 100 and 199 but not 200.
        if (sample >= range.start && sample < range.end)
            return range;
    }
    return std::nullopt;
}

qint64 EditModel::remainingSamples() const
{
    return std::max<qint64>(0, m_lengthSamples - removedSamples());
}

EditModel::State EditModel::state() const
{
    return {m_mark.state(), m_removed};
}

void EditModel::restore(const State& state)
{
    m_mark.restore(state.mark);
    if (state.removed != m_removed) {
        m_removed = state.removed;
        emit removedChanged();
    }
}

void EditModel::step(const QString& text, const std::function<void()>& change, int drag)
{
    const State before = state();
    change();
    State after = state();
    // An action that changed nothing, such as an end press on a fixed mark, leaves no step and
    // keeps the steps that could be redone.
    if (after == before)
        return;
    m_steps.push(new EditStep(*this, text, before, std::move(after), drag));
}

void EditModel::pressStart(qint64 sample, int rate)
{
    step(QStringLiteral("Start Mark"), [&] { m_mark.begin(sample, rate); });
}

void EditModel::pressEnd(qint64 sample)
{
    step(QStringLiteral("End Mark"), [&] { m_mark.fix(sample); });
}

void EditModel::moveEdge(Edge edge, qint64 sample)
{
    step(QStringLiteral("Move Edge"), [&] { m_mark.setEdge(edge, sample); });
}

void EditModel::takeEdge(Edge edge)
{
    // A new number keeps the next drag from merging with the last one.
    ++m_drag;
    m_taken = edge;
    m_mark.setActiveEdge(edge);
}

void EditModel::dragEdge(qint64 sample)
{
    step(
        QStringLiteral("Drag Edge"), [&] { m_mark.setEdge(m_taken, sample); }, m_drag);
}

void EditModel::placeMark(qint64 from, qint64 to, int rate)
{
    step(QStringLiteral("Mark"), [&] { m_mark.place(from, to, rate); });
}

void EditModel::switchActiveEdge()
{
    m_mark.switchActiveEdge();
}

bool EditModel::removeMarkOrTakeBack(qint64 sample)
{
    if (m_mark.isSet()) {
        if (m_mark.endFollows() || m_mark.end() <= m_mark.start())
            return false;
        step(QStringLiteral("Remove"), [&] {
            std::vector<SampleRange> ranges = m_removed;
            ranges.push_back({m_mark.start(), m_mark.end()});
            m_removed = mergedRanges(std::move(ranges));
            if (m_rate == 0)
                m_rate = m_mark.sampleRate();
            m_mark.clear();
        });
        // Emitted here because the redo run by the push finds m_removed already changed and stays
        // silent.
        emit removedChanged();
        return true;
    }
    const std::optional<SampleRange> inside = removedRangeAt(sample);
    if (!inside)
        return false;
    // The whole range comes back, even where several marks made it up.
    step(QStringLiteral("Take Back"), [&] { std::erase(m_removed, *inside); });
    emit removedChanged();
    return true;
}

void EditModel::follow(qint64 sample)
{
    m_mark.follow(sample);
}
