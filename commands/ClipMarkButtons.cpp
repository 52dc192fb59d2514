#include "commands/ClipMarkButtons.h"

#include "controls/MorphButton.h"
#include "controls/SeekLine.h"

namespace {

const QString StartCaption = "Select Cut Start Point";
const QString StartChosenCaption = "Cut Start Point Has Been Selected";
const QString EndCaption = "Select Cut End Point";
const QString EndChosenCaption = "Cut End Point Has Been Selected";

} // namespace

ClipMarkButtons::ClipMarkButtons(std::array<MorphButton*, 2> optClipMark, SeekLine& Pos,
                                 QObject* parent)
    : QObject(parent), buttons(optClipMark), Pos(Pos)
{
    for (int index = 0; index < 2; ++index)
        connect(buttons[index], &MorphButton::Click, this,
                [this, index] { optClipMark_Click(index); });
}

void ClipMarkButtons::optClipMark_Click(int index)
{
    MorphButton* start = buttons[0];
    MorphButton* end = buttons[1];
    if (index == 0) {
        if (start->BackColor() != NotChosen) {
            // A second press starts over: both points unchosen, the mark restarted at the thumb.
            start->setBackColor(NotChosen);
            start->setCaption(StartCaption);
            end->setBackColor(NotChosen);
            end->setCaption(EndCaption);
        } else {
            start->setCaption(StartChosenCaption);
            start->setBackColor(Chosen);
        }
        Pos.setStartClipMark(true);
        return;
    }
    if (end->BackColor() == NotChosen) {
        end->setCaption(EndChosenCaption);
        end->setBackColor(Chosen);
    } else {
        end->setCaption(EndCaption);
        end->setBackColor(NotChosen);
    }
    Pos.setStartClipMark(false);
}
