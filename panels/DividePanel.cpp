#include "controls/MorphButton.h"
#include "panels/PanelWidgets.h"
#include "panels/Panels.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace panel;

namespace {

const QColor LightCyan(192, 255, 255);

} // namespace

DividePanel buildDividePanel(QWidget* area)
{
    DividePanel p{};
    p.PicDivide = makePanel(area, "PicDivide", WindowColour);

    p.fltBrowse3 = makeButton(p.PicDivide, "fltBrowse3", "Select Mp3 File To Divide",
                              QRect(8, 8, 276, 26), Green);
    p.txtSourcediv = makeField(p.PicDivide, "txtSourcediv", "", QRect(8, 38, 276, 22), &FieldGrey);
    p.txtSourcediv->setEnabled(false);
    p.fltBrowse1 =
        makeButton(p.PicDivide, "fltBrowse1", "Select The Directory To Save The Divided Files",
                   QRect(8, 70, 276, 26), Green);
    p.txtDir = makeField(p.PicDivide, "txtDir", "", QRect(8, 100, 276, 22), &FieldGrey);
    p.txtDir->setEnabled(false);

    p.Label0 = makeLabel(p.PicDivide, "Label(0)", "Parts To Divide: ", QRect(8, 134, 110, 22));
    p.txtNumDivide = makeField(p.PicDivide, "txtNumDivide", "2", QRect(120, 134, 64, 22));

    p.Frame1 = new QGroupBox("Divide Files Lenth", p.PicDivide);
    p.Frame1->setObjectName("Frame1");
    p.Frame1->setGeometry(8, 166, 276, 58);
    p.txtTime = {makeField(p.Frame1, "txtTime(0)", "00", QRect(12, 24, 44, 22), &LightCyan),
                 makeField(p.Frame1, "txtTime(1)", "00", QRect(112, 24, 44, 22), &LightCyan)};
    p.txtTime[0]->setAccessibleName("Minutes");
    p.txtTime[1]->setAccessibleName("Seconds");
    p.Label2 = {makeLabel(p.Frame1, "Label2(0)", "Min", QRect(60, 24, 40, 22)),
                makeLabel(p.Frame1, "Label2(1)", "Sec", QRect(160, 24, 40, 22))};
    for (QLabel* label : p.Label2) {
        label->hide();
        label->setEnabled(false);
    }

    p.fltDivide = makeButton(p.PicDivide, "fltDivide", "Divide Mp3 File", QRect(8, 234, 276, 28));
    p.ProgressBar1 =
        makeProgressBar(p.PicDivide, "ProgressBar1", "Divide progress", QRect(8, 272, 276, 18));
    return p;
}
