#include "commands/ClipMarkButtons.h"

#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "player/CutMarkSamples.h"

namespace {

const QString StartCaption = "Select Cut Start Point";
const QString StartChosenCaption = "Cut Start Point Has Been Selected";
const QString EndCaption = "Select Cut End Point";
const QString EndChosenCaption = "Cut End Point Has Been Selected";

} // namespace

ClipMarkButtons::ClipMarkButtons(std::array<MorphButton*, 2> optClipMark, CutMarkSamples& marks,
                                 SeekLine& Pos, std::function<SamplePlace()> playPosition,
                                 QObject* parent)
    : QObject(parent), buttons(optClipMark), marks(marks), Pos(Pos),
      playPosition(std::move(playPosition))
{
    for (int index = 0; index < 2; ++index)
        connect(buttons[index], &MorphButton::Click, this,
                [this, index] { optClipMark_Click(index); });
    connect(&marks, &CutMarkSamples::changed, this, &ClipMarkButtons::showMark);
    connect(&marks, &CutMarkSamples::placed, this, [this] {
        showChoice(buttons[0], StartChosenCaption, Chosen);
        showChoice(buttons[1], EndChosenCaption, Chosen);
    });
}

void ClipMarkButtons::showChoice(MorphButton* button, const QString& caption, quint32 colour)
{
    button->setCaption(caption);
    button->setBackColor(colour);
}

void ClipMarkButtons::optClipMark_Click(int index)
{
    // The moment of the press, before anything else takes time.
    const SamplePlace place = playPosition();
    MorphButton* start = buttons[0];
    MorphButton* end = buttons[1];
    if (index == 0) {
        if (start->BackColor() != NotChosen) {
            // A second press starts over: both points unchosen, the mark restarted here.
            showChoice(start, StartCaption, NotChosen);
            showChoice(end, EndCaption, NotChosen);
        } else {
            showChoice(start, StartChosenCaption, Chosen);
        }
        marks.begin(place.sample, place.sampleRate);
        return;
    }
    if (end->BackColor() == NotChosen)
        showChoice(end, EndChosenCaption, Chosen);
    else
        showChoice(end, EndCaption, NotChosen);
    marks.fix(place.sample);
}

void ClipMarkButtons::showMark()
{
    if (!marks.isSet()) {
        // No mark, whatever took it: the buttons show none either.
        Pos.setClipMarkVisible(false);
        showChoice(buttons[0], StartCaption, NotChosen);
        showChoice(buttons[1], EndCaption, NotChosen);
        return;
    }
    const double start = marks.edgeMs(CutMarkSamples::Edge::Start);
    Pos.setClipMark(float(start), float(marks.edgeMs(CutMarkSamples::Edge::End) - start));
}
