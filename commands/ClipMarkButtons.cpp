/*
 * Ties the two mark buttons to the edit model in a circle: a press hands the play position to the
 * model, the model's mark signals its change, and showMark repaints both buttons from it. The
 * buttons hold no state of their own, so marks set elsewhere show in the same way.
 */
#include "commands/ClipMarkButtons.h"

#include "controls/MorphButton.h"
#include "edit/EditModel.h"

namespace {

const QString StartCaption = "Select Cut Start Point";
const QString StartChosenCaption = "Cut Start Point Has Been Selected";
const QString EndCaption = "Select Cut End Point";
const QString EndChosenCaption = "Cut End Point Has Been Selected";

} // namespace

ClipMarkButtons::ClipMarkButtons(std::array<MorphButton*, 2> optClipMark, EditModel& edits,
                                 std::function<SamplePlace()> playPosition, QObject* parent)
    : QObject(parent), buttons(optClipMark), edits(edits), playPosition(std::move(playPosition))
{
    for (int index = 0; index < 2; ++index)
        connect(buttons[index], &MorphButton::Click, this,
                [this, index] { optClipMark_Click(index); });
    connect(&edits.mark(), &CutMarkSamples::changed, this, &ClipMarkButtons::showMark);
    // The signal tells only of later changes, so a mark that is already set is shown here.
    showMark();
}

void ClipMarkButtons::showChoice(MorphButton* button, const QString& caption, bool chosen)
{
    button->setCaption(caption);
    button->setBackColor(chosen ? Chosen : NotChosen);
}

void ClipMarkButtons::optClipMark_Click(int index)
{
    // The moment of the press, before anything else takes time.
    const SamplePlace place = playPosition();
    if (index == 0)
        edits.pressStart(place.sample, place.sampleRate);
    else
        edits.pressEnd(place.sample);
}

void ClipMarkButtons::showMark()
{
    const CutMarkSamples& mark = edits.mark();
    const bool started = mark.isSet();
    // While the end still follows playback only the start shows as chosen; without a mark,
    // endFollows is not asked.
    const bool ended = started && !mark.endFollows();
    showChoice(buttons[0], started ? StartChosenCaption : StartCaption, started);
    showChoice(buttons[1], ended ? EndChosenCaption : EndCaption, ended);
}
