/*
 * Binds the zoom keys on the panel and writes their tooltip text, both from one table, so a
 * changed shortcut shows up in both. A key press triggers an action, which zooms the strip around
 * a time worked out at that moment. The strip and the marks are held by reference and must outlive
 * this object.
 */
#include "player/StripZoomKeys.h"

#include "controls/LevelStrip.h"
#include "edit/CutMarkSamples.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <iterator>

namespace {

struct Binding
{
    StripZoomKeys::Zoom zoom;
    QList<QKeySequence> keys; // the first is the one named
    const char* what;
};

// Ctrl with = or + (the same key, shifted or not), - and 0: free on the cut panel, whose bars and
// list take the arrows, Page Up/Down, Home, End and bare letters.
const Binding Bindings[] = {
    {StripZoomKeys::Zoom::In,
     {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
     "zooms in"},
    {StripZoomKeys::Zoom::Out, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, "zooms out"},
    {StripZoomKeys::Zoom::WholeFile, {QKeySequence(Qt::CTRL | Qt::Key_0)}, "shows the whole file"},
};

} // namespace

StripZoomKeys::StripZoomKeys(QWidget& panel, LevelStrip& strip, const CutMarkSamples& marks,
                             std::function<SamplePlace()> playPosition, QObject* parent)
    : QObject(parent), strip(strip), marks(marks), playPosition(std::move(playPosition))
{
    for (const Binding& binding : Bindings) {
        auto* action = new QAction(&panel);
        action->setShortcuts(binding.keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The panel owns the action, but the connection ends with this object, so no later key
        // press reaches a destroyed one.
        connect(action, &QAction::triggered, this, [this, how = binding.zoom] { zoom(how); });
        panel.addAction(action);
    }
}

QString StripZoomKeys::keysText()
{
    QStringList lines{QStringLiteral("The wheel zooms around the pointer, Shift+wheel pans.")};
    for (const Binding& binding : Bindings)
        lines << binding.keys.first().toString(QKeySequence::NativeText) + u' ' +
                     QString::fromLatin1(binding.what);
    lines << QStringLiteral("(around the active edge, or the play position before a mark)");
    return lines.join(u'\n');
}

// Samples are divided by their own rate: an active edge at sample 88,200 and 44,100 Hz gives 2
// seconds. A mark without a rate falls back to the play position, and a position without one gives
// 0 instead of dividing by zero.
double StripZoomKeys::aroundSeconds() const
{
    if (marks.isSet() && marks.sampleRate() > 0)
        return double(marks.edge(marks.activeEdge())) / marks.sampleRate();
    const SamplePlace place = playPosition();
    return place.sampleRate > 0 ? double(place.sample) / place.sampleRate : 0;
}

void StripZoomKeys::zoom(Zoom how)
{
    // The factor scales the width of the span: zooming in takes 10 seconds to 5, zooming out takes
    // them to 20.
    switch (how) {
    case Zoom::In:
        strip.zoomAround(aroundSeconds(), Factor);
        break;
    case Zoom::Out:
        strip.zoomAround(aroundSeconds(), 1 / Factor);
        break;
    case Zoom::WholeFile:
        strip.showWholeFile();
        break;
    }
    strip.resumeFollowing();
}
