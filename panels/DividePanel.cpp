/*
 * Builds the widgets of the dividing panel at fixed positions and keeps their enabled state in
 * step with the chosen way to divide. buildDividePanel() creates the widgets, connects the four
 * choices and the near-pause check box to enableDivideInputs(), and calls it once for the opening
 * state. That function works everything out from the buttons' current state and stores nothing, so
 * it can be repeated freely. It needs the pointers it uses to be filled in first.
 */
#include "controls/MorphButton.h"
#include "panels/PanelWidgets.h"
#include "panels/Panels.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace panel;

namespace {

// Passed to makeField by address, so it has to be a named object and not a temporary.
const QColor LightCyan(192, 255, 255);

// A number box of the ways to divide, named for a screen reader.
QLineEdit* makeNumberBox(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry, const QString& accessibleName)
{
    QLineEdit* box = makeField(parent, name, text, geometry, &LightCyan);
    box->setAccessibleName(accessibleName);
    return box;
}

} // namespace

DividePanel buildDividePanel(QWidget* area)
{
    DividePanel p{};
    p.PicDivide = makePanel(area, "PicDivide", WindowColour);

    p.fltBrowse3 = makeButton(p.PicDivide, "fltBrowse3", "Select Mp3 File To Divide",
                              QRect(8, 8, 276, 26), Green);
    p.txtSourcediv = makeField(p.PicDivide, "txtSourcediv", "", QRect(8, 38, 276, 22), &FieldGrey);
    // The box only shows the choice and is not typed into. enableDivideInputs() leaves it and
    // txtDir alone, so changing the way to divide does not enable them.
    p.txtSourcediv->setEnabled(false);
    p.txtSourcediv->setAccessibleName("Mp3 file to divide");
    p.fltBrowse1 =
        makeButton(p.PicDivide, "fltBrowse1", "Select The Directory To Save The Divided Files",
                   QRect(8, 70, 276, 26), Green);
    p.txtDir = makeField(p.PicDivide, "txtDir", "", QRect(8, 100, 276, 22), &FieldGrey);
    p.txtDir->setEnabled(false);
    p.txtDir->setAccessibleName("Folder for the parts");

    // The equal parts, checked by default, keep their label and box; a choice in front of them
    // leads the four ways to divide.
    p.optDivide[0] = makeOption(p.PicDivide, "optDivide(0)", "", QRect(8, 134, 18, 22));
    // The button has no text of its own, since the label beside it carries the caption, so a
    // screen reader needs this name.
    p.optDivide[0]->setAccessibleName("Into equal parts");
    // Checked before the signals are connected: a toggle that reached enableDivideInputs() at this
    // point would make it follow pointers that are still null.
    p.optDivide[0]->setChecked(true);
    p.Label0 = makeLabel(p.PicDivide, "Label(0)", "Parts To Divide: ", QRect(26, 134, 94, 22));
    p.txtNumDivide = makeField(p.PicDivide, "txtNumDivide", "2", QRect(120, 134, 64, 22));
    p.txtNumDivide->setAccessibleName("Parts to divide");

    p.Frame1 = new QGroupBox("Divide Files Lenth", p.PicDivide);
    p.Frame1->setObjectName("Frame1");
    p.Frame1->setGeometry(8, 166, 276, 58);
    // These are children of the group box, so positions count from its corner: y 24 here is 190 on
    // the panel. enableDivideInputs() does not touch this group.
    p.txtTime = {makeField(p.Frame1, "txtTime(0)", "00", QRect(12, 24, 44, 22), &LightCyan),
                 makeField(p.Frame1, "txtTime(1)", "00", QRect(112, 24, 44, 22), &LightCyan)};
    p.txtTime[0]->setAccessibleName("Minutes");
    p.txtTime[1]->setAccessibleName("Seconds");
    p.Label2 = {makeLabel(p.Frame1, "Label2(0)", "Min", QRect(60, 24, 40, 22)),
                makeLabel(p.Frame1, "Label2(1)", "Sec", QRect(160, 24, 40, 22))};
    for (QLabel* label : p.Label2) {
        // A child hidden explicitly stays hidden when the panel around it is shown.
        label->hide();
        label->setEnabled(false);
    }

    // The other ways to divide, one row each, in the order the choices tab through.
    p.optDivide[1] = makeOption(p.PicDivide, "optDivide(1)", "Parts of", QRect(8, 232, 84, 22));
    // Created right after their choice, because Qt tabs through widgets in creation order by
    // default; moving this code would move the boxes in that order too.
    p.txtPartTime = {
        makeNumberBox(p.PicDivide, "txtPartTime(0)", "00", QRect(94, 232, 36, 22), "Part minutes"),
        makeNumberBox(p.PicDivide, "txtPartTime(1)", "00", QRect(162, 232, 36, 22),
                      "Part seconds")};
    p.lblPartTime = {makeLabel(p.PicDivide, "lblPartTime(0)", "Min", QRect(132, 232, 28, 22)),
                     makeLabel(p.PicDivide, "lblPartTime(1)", "Sec", QRect(200, 232, 30, 22))};

    p.optDivide[2] =
        makeOption(p.PicDivide, "optDivide(2)", "At pauses of", QRect(8, 258, 100, 22));
    p.txtPauseLength = makeNumberBox(p.PicDivide, "txtPauseLength", "1.0", QRect(110, 258, 36, 22),
                                     "Pause length in seconds");
    p.lblPauseBelow = makeLabel(p.PicDivide, "lblPauseBelow", "s below", QRect(150, 258, 52, 22));
    p.txtPauseLevel = makeNumberBox(p.PicDivide, "txtPauseLevel", "-40", QRect(204, 258, 40, 22),
                                    "Pause level in dB");
    p.lblPauseDb = makeLabel(p.PicDivide, "lblPauseDb", "dB", QRect(248, 258, 30, 22));
    // Stands on a row of its own but belongs to the pauses choice, and is enabled and disabled
    // with optDivide(2).
    p.lblShortestPart =
        makeLabel(p.PicDivide, "lblShortestPart", "Shortest part", QRect(26, 282, 92, 22));
    p.txtShortestPart = makeNumberBox(p.PicDivide, "txtShortestPart", "0", QRect(120, 282, 36, 22),
                                      "Shortest part in seconds");
    p.lblShortestSeconds =
        makeLabel(p.PicDivide, "lblShortestSeconds", "s", QRect(160, 282, 20, 22));

    p.optDivide[3] = makeOption(p.PicDivide, "optDivide(3)", "Cue sheet", QRect(8, 306, 90, 22));
    p.fltBrowseCue = makeButton(p.PicDivide, "fltBrowseCue", "Select Cue Sheet",
                                QRect(100, 306, 184, 22), Green);
    p.txtCue = makeField(p.PicDivide, "txtCue", "", QRect(26, 332, 258, 22), &FieldGrey);
    // Stays disabled under the cue sheet choice too, which enables only the browse button.
    p.txtCue->setEnabled(false);
    p.txtCue->setAccessibleName("Cue sheet");

    p.chkNearPause = new QCheckBox("Move boundaries to a pause within", p.PicDivide);
    p.chkNearPause->setObjectName("chkNearPause");
    p.chkNearPause->setGeometry(8, 358, 232, 22);
    p.txtNearPause = makeNumberBox(p.PicDivide, "txtNearPause", "30", QRect(242, 358, 28, 22),
                                   "Seconds to look for a pause within");
    // Ends at 284, the right edge of the 276-pixel rows that start at 8, so only 10 pixels are
    // left for the letter.
    p.lblNearSeconds = makeLabel(p.PicDivide, "lblNearSeconds", "s", QRect(274, 358, 10, 22));

    p.fltDivide = makeButton(p.PicDivide, "fltDivide", "Divide Mp3 File", QRect(8, 386, 276, 28));
    p.ProgressBar1 =
        makeProgressBar(p.PicDivide, "ProgressBar1", "Divide progress", QRect(8, 420, 276, 18));

    // The panel keeps only the pointers, which outlive the copy made here.
    const DividePanel built = p;
    // A change of choice toggles two buttons, the one switched on and the one switched off, so the
    // function runs twice with the same outcome. Each button is also the context of its
    // connection, which therefore ends when the button is deleted.
    for (QRadioButton* option : p.optDivide)
        QObject::connect(option, &QRadioButton::toggled, option,
                         [built] { enableDivideInputs(built); });
    QObject::connect(p.chkNearPause, &QCheckBox::toggled, p.chkNearPause,
                     [built] { enableDivideInputs(built); });
    // The default choice was checked before the connections existed, so the opening state is set
    // here: the parts box and the near-pause check box on, the inputs of the other three choices
    // and the near-pause seconds off.
    enableDivideInputs(p);
    return p;
}

void enableDivideInputs(const DividePanel& p)
{
    const auto checked = [&p](int way) { return p.optDivide[size_t(way)]->isChecked(); };
    // A list of plain QWidget pointers takes labels, fields and buttons alike, so captions grey
    // out together with their inputs.
    const auto enable = [](std::initializer_list<QWidget*> inputs, bool on) {
        for (QWidget* input : inputs)
            input->setEnabled(on);
    };
    enable({p.Label0, p.txtNumDivide}, checked(0));
    enable({p.txtPartTime[0], p.txtPartTime[1], p.lblPartTime[0], p.lblPartTime[1]}, checked(1));
    enable({p.txtPauseLength, p.lblPauseBelow, p.txtPauseLevel, p.lblPauseDb, p.lblShortestPart,
            p.txtShortestPart, p.lblShortestSeconds},
           checked(2));
    enable({p.fltBrowseCue}, checked(3));
    // Only parts of a planned length have boundaries to move.
    const bool moves = checked(0) || checked(1);
    p.chkNearPause->setEnabled(moves);
    // Disabling the check box does not clear its mark, so moves has to be tested as well. With the
    // mark set, going from choice 0 to choice 2 turns the seconds box off, and going back turns it
    // on again.
    enable({p.txtNearPause, p.lblNearSeconds}, moves && p.chkNearPause->isChecked());
}
