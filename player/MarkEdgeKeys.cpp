/*
 * Binds shortcuts on a panel to steps that move, switch or seek to the edges of the cut mark. The
 * constructor makes an action for each table row, and each action calls move(), which seeks
 * through seekTo, switches through the model, or works out a new sample and gives it to
 * moveEdge(). For the Quietest step quietestNear() finds that sample in the file's frame levels.
 * keysText() reads the same tables, so the tooltip follows the bindings.
 */
#include "player/MarkEdgeKeys.h"

#include "edit/EditModel.h"
#include "mp3/FrameLevels.h"
#include "surgery/Pauses.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct Binding
{
    MarkEdgeKeys::Step step;
    QKeyCombination key;
    const char* what;
};

// The order here is also the order of the lines in keysText().
const Binding Bindings[] = {
    {MarkEdgeKeys::Step::FrameEarlier, Qt::SHIFT | Qt::Key_Left, "one frame earlier"},
    {MarkEdgeKeys::Step::FrameLater, Qt::SHIFT | Qt::Key_Right, "one frame later"},
    {MarkEdgeKeys::Step::TenthEarlier, Qt::CTRL | Qt::Key_Left, "0.1 s earlier"},
    {MarkEdgeKeys::Step::TenthLater, Qt::CTRL | Qt::Key_Right, "0.1 s later"},
    {MarkEdgeKeys::Step::SecondEarlier, Qt::CTRL | Qt::SHIFT | Qt::Key_Left, "1 s earlier"},
    {MarkEdgeKeys::Step::SecondLater, Qt::CTRL | Qt::SHIFT | Qt::Key_Right, "1 s later"},
    {MarkEdgeKeys::Step::Quietest, Qt::ALT | Qt::Key_Q, "to the quietest frame within 0.5 s"},
};

// Alt with E, Home and End: free on the cut panel, whose bars and list take the bare and the
// Ctrl and Shift forms of Home and End.
const Binding OtherBindings[] = {
    {MarkEdgeKeys::Step::SwitchEdge, Qt::ALT | Qt::Key_E,
     "makes the other edge the one that moves"},
    {MarkEdgeKeys::Step::SeekStart, Qt::ALT | Qt::Key_Home, "seeks to the mark's start"},
    {MarkEdgeKeys::Step::SeekEnd, Qt::ALT | Qt::Key_End, "seeks to the mark's end"},
};

} // namespace

MarkEdgeKeys::MarkEdgeKeys(QWidget& panel, EditModel& edits, std::function<FileLevels()> levels,
                           std::function<void(double ms)> seekTo, QObject* parent)
    : QObject(parent), edits(edits), levels(std::move(levels)), seekTo(std::move(seekTo))
{
    std::vector<Binding> all(std::begin(Bindings), std::end(Bindings));
    all.insert(all.end(), std::begin(OtherBindings), std::end(OtherBindings));
    for (const Binding& binding : all) {
        auto* action = new QAction(&panel);
        action->setShortcut(QKeySequence(binding.key));
        // The shortcut acts only while the panel or one of its children has the focus; elsewhere
        // the same keys stay free.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The step is copied into the lambda, because the table copy it comes from is gone when
        // the constructor returns.
        connect(action, &QAction::triggered, this, [this, step = binding.step] { move(step); });
        panel.addAction(action);
    }
}

QString MarkEdgeKeys::keysText()
{
    const auto line = [](const Binding& binding) {
        return QKeySequence(binding.key).toString(QKeySequence::NativeText) + u' ' +
               QString::fromLatin1(binding.what);
    };
    QStringList lines{
        QStringLiteral("The active edge (the last set, taken or switched to) moves:")};
    for (const Binding& binding : Bindings)
        lines << line(binding);
    for (const Binding& binding : OtherBindings)
        lines << line(binding);
    return lines.join(u'\n');
}

void MarkEdgeKeys::move(Step step)
{
    const CutMarkSamples& marks = edits.mark();
    // Seeking needs only a mark, so it comes before the stricter test below and also works while
    // the end still follows.
    if ((step == Step::SeekStart || step == Step::SeekEnd) && marks.isSet()) {
        seekTo(marks.edgeMs(step == Step::SeekStart ? CutMarkSamples::Edge::Start
                                                    : CutMarkSamples::Edge::End));
        return;
    }
    if (step == Step::SwitchEdge) {
        edits.switchActiveEdge();
        return;
    }
    const int rate = marks.sampleRate();
    // A following end is not fixed yet, and without a rate the steps in seconds have no length in
    // samples.
    if (!marks.isSet() || marks.endFollows() || rate <= 0)
        return;
    const CutMarkSamples::Edge edge = marks.activeEdge();
    const qint64 at = marks.edge(edge);
    qint64 to = at;
    switch (step) {
    case Step::FrameEarlier:
        // At 44100 Hz a frame is 1152 samples, about 26 ms.
        to = at - samplesPerFrame(rate);
        break;
    case Step::FrameLater:
        to = at + samplesPerFrame(rate);
        break;
    case Step::TenthEarlier:
        to = at - rate / 10;
        break;
    case Step::TenthLater:
        to = at + rate / 10;
        break;
    case Step::SecondEarlier:
        to = at - rate;
        break;
    case Step::SecondLater:
        to = at + rate;
        break;
    case Step::Quietest:
        to = quietestNear(at);
        break;
    // Dealt with before the switch; named here so that it covers each Step.
    case Step::SwitchEdge:
    case Step::SeekStart:
    case Step::SeekEnd:
        return;
    }
    edits.moveEdge(edge, to);
}

// Returns the start of the quietest frame within half a second of the sample, or the sample itself
// where levels are lacking. At 44100 Hz with a lead of 1000, sample 100000 lies in frame 101000 /
// 1152 = 87 and frames 68 to 106 are searched; if frame 80 is the quietest, the result is 80 *
// 1152 - 1000 = 91160.
qint64 MarkEdgeKeys::quietestNear(qint64 sample) const
{
    const CutMarkSamples& marks = edits.mark();
    const FileLevels file = levels();
    if (!file.levels)
        return sample;
    const qsizetype levelled = file.levels->framesLevelled();
    const qint64 frameSamples = samplesPerFrame(marks.sampleRate());
    const qsizetype frame = qsizetype((sample + file.leadSamples) / frameSamples);
    // The levels may not reach this far yet. Past this test, the range below holds at least the
    // frame itself.
    if (frame >= levelled)
        return sample;
    // Rounded down, so the reach stays within half a second: 22050 / 1152 gives 19 frames.
    const qsizetype radius = qsizetype(marks.sampleRate() / 2 / frameSamples);
    // Only the frames within reach, so that a long file costs no more than a short one.
    const qsizetype first = std::max<qsizetype>(0, frame - radius);
    const qsizetype last = std::min(levelled - 1, frame + radius);
    std::vector<float> near;
    for (qsizetype k = first; k <= last; ++k)
        near.push_back(file.levels->peakDb(k));
    // The search counts from the start of near, so the frame's index goes in less first, and first
    // is added back to the result.
    const qsizetype quietest = first + quietestFrameNear(near, frame - first, radius);
    // Frame 0 starts before the file's audio when there is a lead, so its place is raised to 0.
    return std::max<qint64>(0, quietest * frameSamples - file.leadSamples);
}
