/*
 * Builds the panel for joining two MP3 files by running the shared widget factories over fixed
 * pixel positions and returning the pointers in one struct. Only the look and the initial state
 * are set here; no signals are connected. The panel widget is made first because it is the Qt
 * parent of the other controls, which lives and dies with them.
 */
#include "controls/MorphButton.h"
#include "panels/PanelWidgets.h"
#include "panels/Panels.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace panel;

namespace {

QRect optionRow(int top)
{
    // Rows are 20 pixels high and callers step by 22 (170, 192, 214), leaving a 2 pixel gap.
    return {16, top, 260, 20};
}

} // namespace

JoinPanel buildJoinPanel(QWidget* area)
{
    JoinPanel p{};
    p.PicJoin = makePanel(area, "PicJoin", WindowColour);

    p.fltBrowse = {
        makeButton(p.PicJoin, "fltBrowse(0)", "Select Mp3 File 1", QRect(8, 8, 276, 26), Yellow),
        makeButton(p.PicJoin, "fltBrowse(1)", "Select Mp3 File 2", QRect(8, 70, 276, 26), Yellow)};
    p.txtSource = makeField(p.PicJoin, "txtSource", "", QRect(8, 38, 276, 22), &FieldGrey);
    // Disabled, so the path cannot be typed in; setText from code still works.
    p.txtSource->setEnabled(false);
    p.txtSource->setAccessibleName("Mp3 file 1");
    p.txtDest = makeField(p.PicJoin, "txtDest", "", QRect(8, 100, 276, 22), &FieldGrey);
    p.txtDest->setEnabled(false);
    p.txtDest->setAccessibleName("Mp3 file 2");

    p.fltMerge = makeButton(p.PicJoin, "fltMerge", "Merge Mp3 File 1 and Mp3 File 2",
                            QRect(8, 134, 276, 28));
    // Index order differs from screen order: index 2, the middle, sits at 192 between start at 170
    // and end at 214. Code reading the choice must go by index.
    p.optMerge = {makeOption(p.PicJoin, "optMerge(0)", "Insert at start", optionRow(170)),
                  makeOption(p.PicJoin, "optMerge(1)", "Insert at end", optionRow(214)),
                  makeOption(p.PicJoin, "optMerge(2)", "Insert at middle", optionRow(192))};
    p.optMerge[1]->setChecked(true);

    p.Label4 = new QLabel("NB: The Result after the merge operation will be saved as Mp3 file 1. "
                          "Check the directory where Mp3 file 1 is located to see the results. ",
                          p.PicJoin);
    p.Label4->setObjectName("Label4");
    p.Label4->setWordWrap(true);
    p.Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    p.Label4->setGeometry(8, 244, 276, 64);

    p.Progress = makeProgressBar(p.PicJoin, "Progress", "Progress", QRect(8, 316, 276, 18));
    return p;
}
