#pragma once

#include <QObject>
#include <functional>
#include <memory>

class EditModel;
class FrameLevels;
class QWidget;

// The open file's frame levels and where its audio starts in them: frame k's audio starts
// k * samplesPerFrame - leadSamples into the file. No levels until the analysis has them.
struct FileLevels
{
    std::shared_ptr<const FrameLevels> levels;
    qint64 leadSamples = 0;
};

// The keys that move the active edge of a fixed cut mark, switch which edge is active, and seek
// to either edge; bound on the panel (and its children) so that the arrows keep their meaning
// everywhere else.
class MarkEdgeKeys : public QObject
{
    Q_OBJECT

public:
    enum class Step
    {
        FrameEarlier,
        FrameLater,
        TenthEarlier,
        TenthLater,
        SecondEarlier,
        SecondLater,
        Quietest, // the quietest frame within half a second
        SwitchEdge,
        SeekStart,
        SeekEnd,
    };

    // seekTo moves the play position to a time in milliseconds.
    MarkEdgeKeys(QWidget& panel, EditModel& edits, std::function<FileLevels()> levels,
                 std::function<void(double ms)> seekTo, QObject* parent = nullptr);

    // The keys, one line each, for the mark buttons' tooltips.
    static QString keysText();
    // One move of the active edge, or a switch of it, nothing while no mark is fixed; or a seek
    // to an edge, nothing while there is no mark.
    void move(Step step);

    // Samples in a layer III frame: MPEG-1 runs at 32 kHz and above, MPEG-2 and 2.5 below.
    static int samplesPerFrame(int sampleRate) { return sampleRate >= 32000 ? 1152 : 576; }

private:
    qint64 quietestNear(qint64 sample) const;

    EditModel& edits;
    std::function<FileLevels()> levels;
    std::function<void(double ms)> seekTo;
};
