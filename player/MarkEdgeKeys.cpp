#include "player/MarkEdgeKeys.h"

#include "mp3/FrameLevels.h"
#include "player/CutMarkSamples.h"
#include "surgery/Pauses.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

struct Binding
{
    MarkEdgeKeys::Step step;
    QKeyCombination key;
    const char* what;
};

const Binding Bindings[] = {
    {MarkEdgeKeys::Step::FrameEarlier, Qt::SHIFT | Qt::Key_Left, "one frame earlier"},
    {MarkEdgeKeys::Step::FrameLater, Qt::SHIFT | Qt::Key_Right, "one frame later"},
    {MarkEdgeKeys::Step::TenthEarlier, Qt::CTRL | Qt::Key_Left, "0.1 s earlier"},
    {MarkEdgeKeys::Step::TenthLater, Qt::CTRL | Qt::Key_Right, "0.1 s later"},
    {MarkEdgeKeys::Step::SecondEarlier, Qt::CTRL | Qt::SHIFT | Qt::Key_Left, "1 s earlier"},
    {MarkEdgeKeys::Step::SecondLater, Qt::CTRL | Qt::SHIFT | Qt::Key_Right, "1 s later"},
    {MarkEdgeKeys::Step::Quietest, Qt::ALT | Qt::Key_Q, "to the quietest frame within 0.5 s"},
};

} // namespace

MarkEdgeKeys::MarkEdgeKeys(QWidget& panel, CutMarkSamples& marks,
                           std::function<FileLevels()> levels, QObject* parent)
    : QObject(parent), marks(marks), levels(std::move(levels))
{
    for (const Binding& binding : Bindings) {
        auto* action = new QAction(&panel);
        action->setShortcut(QKeySequence(binding.key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, step = binding.step] { move(step); });
        panel.addAction(action);
    }
}

QString MarkEdgeKeys::keysText()
{
    QStringList lines{QStringLiteral("The last edge set or dragged moves:")};
    for (const Binding& binding : Bindings)
        lines << QKeySequence(binding.key).toString(QKeySequence::NativeText) + u' ' +
                     QString::fromLatin1(binding.what);
    return lines.join(u'\n');
}

void MarkEdgeKeys::move(Step step)
{
    const int rate = marks.sampleRate();
    if (!marks.isSet() || marks.endFollows() || rate <= 0)
        return;
    const CutMarkSamples::Edge edge = marks.activeEdge();
    const qint64 at = marks.edge(edge);
    qint64 to = at;
    switch (step) {
    case Step::FrameEarlier:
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
    }
    marks.setEdge(edge, to);
}

qint64 MarkEdgeKeys::quietestNear(qint64 sample) const
{
    const FileLevels file = levels();
    if (!file.levels)
        return sample;
    const qsizetype levelled = file.levels->framesLevelled();
    const qint64 frameSamples = samplesPerFrame(marks.sampleRate());
    const qsizetype frame = qsizetype((sample + file.leadSamples) / frameSamples);
    if (frame >= levelled)
        return sample;
    const qsizetype radius = qsizetype(marks.sampleRate() / 2 / frameSamples);
    // Only the frames within reach, so that a long file costs no more than a short one.
    const qsizetype first = std::max<qsizetype>(0, frame - radius);
    const qsizetype last = std::min(levelled - 1, frame + radius);
    std::vector<float> near;
    for (qsizetype k = first; k <= last; ++k)
        near.push_back(file.levels->peakDb(k));
    const qsizetype quietest = first + quietestFrameNear(near, frame - first, radius);
    return std::max<qint64>(0, quietest * frameSamples - file.leadSamples);
}
