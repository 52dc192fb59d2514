#pragma once

#include <QObject>
#include <array>
#include <functional>

class CutMarkSamples;
struct SamplePlace;
class MorphButton;
class SeekLine;

// The two buttons under the seek bar that mark the range to cut. Their background colour is
// their state: white while the point is not chosen, orange once it is. A press takes the play
// position at that moment; the seek bar shows the mark. A mark placed by a drag shows both chosen,
// and no mark at all shows both unchosen.
class ClipMarkButtons : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 NotChosen = 0xFFFFFF;
    static constexpr quint32 Chosen = 0x0080FF; // orange: red 255, green 128

    ClipMarkButtons(std::array<MorphButton*, 2> optClipMark, CutMarkSamples& marks, SeekLine& Pos,
                    std::function<SamplePlace()> playPosition, QObject* parent = nullptr);

    // A press of the start (0) or the end (1) button.
    void optClipMark_Click(int index);

private:
    void showMark();
    static void showChoice(MorphButton* button, const QString& caption, quint32 colour);

    std::array<MorphButton*, 2> buttons;
    CutMarkSamples& marks;
    SeekLine& Pos;
    std::function<SamplePlace()> playPosition;
};
