/*
 * Builds the widgets of the cutting panel at fixed pixel positions and returns their pointers in a
 * CutPanel. buildCutPanel() makes the base panel first, because buildClockStrip() and the later
 * widgets need it as their parent. The strip is in turn the parent of the digit cells and the
 * volume controls, whose coordinates count from its corner. No signals are connected here, so
 * whoever receives the pointers has to do that.
 */
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/SeekLine.h"
#include "panels/PanelWidgets.h"
#include "panels/Panels.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

using namespace panel;

namespace {

constexpr int VolumeHandle = 22;
constexpr int SeekThumb = 6;

CustomControl* makeCell(QWidget* clock, const char* name, int left)
{
    auto* cell = new CustomControl(clock);
    cell->setObjectName(name);
    cell->move(left, 3);
    return cell;
}

// The black strip: the digit clock at the left, the volume controls at the right.
void buildClockStrip(CutPanel& p)
{
    p.picClock = new QWidget(p.PicCut);
    p.picClock->setObjectName("picClock");
    p.picClock->setAccessibleName("Clock");
    p.picClock->setGeometry(8, 24, 276, 27);
    // A plain child widget paints no background of its own, so without this the black would not
    // show.
    p.picClock->setAutoFillBackground(true);
    QPalette black = p.picClock->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    p.picClock->setPalette(black);

    // BlankSpace and Negative take the same spot left of the digits, and Negative starts hidden so
    // that they do not cover each other.
    p.BlankSpace = makeCell(p.picClock, "BlankSpace", 1);
    p.Negative = makeCell(p.picClock, "Negative", 1);
    p.Negative->hide();
    // The digits of a pair stand 16 pixels apart; the wider step from 32 to 63 leaves room for the
    // colon at 48.
    p.MusicTime = {
        makeCell(p.picClock, "MusicTime(0)", 16), makeCell(p.picClock, "MusicTime(1)", 32),
        makeCell(p.picClock, "MusicTime(2)", 63), makeCell(p.picClock, "MusicTime(3)", 79)};
    p.Colon = makeCell(p.picClock, "Colon", 48);

    p.Label1 = makeLabel(p.picClock, "Label1", "Volume", QRect(110, 1, 48, 12));
    // Taken from the label so that only the size differs; the mute box below uses the same font.
    QFont small = p.Label1->font();
    small.setPointSizeF(7.5);
    p.Label1->setFont(small);

    p.Volume = new SeekLine(p.picClock);
    p.Volume->setObjectName("Volume");
    p.Volume->setToolTip("Volume");
    p.Volume->setAccessibleName("Volume");
    p.Volume->setGeometry(160, 2, 110, 11);
    p.Volume->setPictureId(VolumeHandle);

    p.chkMute = new QCheckBox("Mute", p.picClock);
    p.chkMute->setObjectName("chkMute");
    p.chkMute->setFont(small);
    // Starts right under the volume line, whose 11 pixels from 2 on end at 13.
    p.chkMute->setGeometry(160, 13, 80, 13);
    p.chkMute->setPalette(black);
}

} // namespace

CutPanel buildCutPanel(QWidget* area)
{
    CutPanel p{};
    p.PicCut = makePanel(area, "PicCut", White);
    p.Label3 = makeLabel(p.PicCut, "Label3", "Timer", QRect(8, 4, 120, 18));
    buildClockStrip(p);

    p.Pos = new SeekLine(p.PicCut);
    p.Pos->setObjectName("Pos");
    p.Pos->setToolTip("Seek");
    p.Pos->setAccessibleName("Seek");
    p.Pos->setGeometry(8, 58, 276, 20);
    p.Pos->setPictureId(SeekThumb);

    p.optClipMark = {makeButton(p.PicCut, "optClipMark(0)", "Select Cut Start Point",
                                QRect(8, 84, 276, 24), White),
                     makeButton(p.PicCut, "optClipMark(1)", "Select Cut End Point",
                                QRect(8, 112, 276, 24), White)};
    p.OpenFiles =
        makeButton(p.PicCut, "OpenFiles", "Add Mp3 File For Cutting", QRect(8, 144, 276, 24));
    // Two rows of two buttons, 92 wide with 4 pixels between them. The save button beside them is
    // 52 high to span both rows, from 172 to 224.
    p.Play = makeButton(p.PicCut, "Play", "Play Mp3", QRect(8, 172, 92, 24));
    p.Pause = makeButton(p.PicCut, "Pause", "Pause Mp3", QRect(104, 172, 92, 24));
    p.Stop = makeButton(p.PicCut, "Stop", "Stop Mp3", QRect(8, 200, 92, 24));
    p.Forward = makeButton(p.PicCut, "Forward", "Forward", QRect(104, 200, 92, 24));
    p.fltCutAndSave =
        makeButton(p.PicCut, "fltCutAndSave", "&Cut and Save As", QRect(200, 172, 84, 52), Grey);

    p.lstPlayList = new QListWidget(p.PicCut);
    p.lstPlayList->setObjectName("lstPlayList");
    p.lstPlayList->setAccessibleName("Playlist");
    p.lstPlayList->setGeometry(8, 232, 276, 180);
    // Lets several entries be picked at once with Ctrl or Shift.
    p.lstPlayList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every entry is one line of one font: measuring each anew makes long lists slow.
    p.lstPlayList->setUniformItemSizes(true);
    QFont fixed("Courier New");
    // Where Courier New is not installed, the hint makes Qt look for another fixed-width font.
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSizeF(9.75);
    p.lstPlayList->setFont(fixed);
    QPalette list = p.lstPlayList->palette();
    // A list paints its background with Base and its entries with Text, not with the Window and
    // WindowText roles used for the clock strip.
    list.setColor(QPalette::Base, Qt::black);
    list.setColor(QPalette::Text, Qt::white);
    p.lstPlayList->setPalette(list);

    p.fltRemove = makeButton(p.PicCut, "fltRemove", "Remove MP3 files from the list ",
                             QRect(8, 418, 276, 24));
    return p;
}
