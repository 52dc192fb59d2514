#pragma once

#include <QObject>
#include <functional>

class CutMarkSamples;
class LevelStrip;
class QWidget;
struct SamplePlace;

// The keys that zoom the level strip, bound on the panel (and its children) as the edge keys are:
// in and out around the active edge of a mark, or the play position without one, and back
// to the whole file. A zoom by key resumes following the play position.
class StripZoomKeys : public QObject
{
    Q_OBJECT

public:
    enum class Zoom
    {
        In,
        Out,
        WholeFile,
    };

    StripZoomKeys(QWidget& panel, LevelStrip& strip, const CutMarkSamples& marks,
                  std::function<SamplePlace()> playPosition, QObject* parent = nullptr);

    // The keys, one line each, for tooltips.
    static QString keysText();
    void zoom(Zoom how);

    // What one key press does to the span's width.
    static constexpr double Factor = 0.5;

private:
    double aroundSeconds() const;

    LevelStrip& strip;
    const CutMarkSamples& marks;
    std::function<SamplePlace()> playPosition;
};
