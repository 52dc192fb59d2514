#pragma once

#include <QObject>
#include <array>
#include <functional>

class EditModel;
struct SamplePlace;
class MorphButton;

// The two buttons under the seek bar that mark the range to cut. A press takes the play position
// at that moment: the start button starts a new mark there, its end following playback; the end
// button stops a following end there. Their caption and background colour show the mark as the
// edit model holds it: white while the point is not chosen, orange once it is. A mark placed by a
// drag shows both chosen, and no mark at all shows both unchosen.
class ClipMarkButtons : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 NotChosen = 0xFFFFFF;
    static constexpr quint32 Chosen = 0x0080FF; // orange: red 255, green 128

    ClipMarkButtons(std::array<MorphButton*, 2> optClipMark, EditModel& edits,
                    std::function<SamplePlace()> playPosition, QObject* parent = nullptr);

    // A press of the start (0) or the end (1) button.
    void optClipMark_Click(int index);

private:
    void showMark();
    static void showChoice(MorphButton* button, const QString& caption, bool chosen);

    std::array<MorphButton*, 2> buttons;
    EditModel& edits;
    std::function<SamplePlace()> playPosition;
};
