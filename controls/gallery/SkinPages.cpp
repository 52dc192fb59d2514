/*
 * Renders the skin's bitmaps into five sheets. The round buttons, small pieces and clock cells are
 * grabbed from a real CustomControl, put into its look by mouse events, so they show the control's
 * own painting. The clock readings and the stored sheet draw the loaded bitmaps directly, without
 * a control. Picture ids select the skin family throughout, and skinPages returns the rendered
 * sheets with their file names. As widgets are involved, a QApplication must exist first.
 */
#include "controls/CustomControl.h"
#include "controls/gallery/GalleryKit.h"
#include "controls/gallery/GalleryPages.h"
#include "controls/gallery/GallerySheet.h"
#include "resources/Skin.h"
#include "resources/SkinCatalog.h"

#include <QPainter>

namespace {

constexpr int Zoom = 5;
const QColor PanelWhite(255, 255, 255);
const QColor ClockBlack(0, 0, 0);
const QColor BarGreen(128, 255, 128);
const QColor Backdrop(70, 110, 170); // shows plainly what is see-through

// A bitmap control on a container of the given colour, brought into a look the way the
// user would: the pointer over it for the hover look, a press for the pressed look.
QImage controlInLook(int pictureId, int look, const QColor& background)
{
    QWidget holder;
    fillBackground(holder, background);
    CustomControl control(&holder);
    control.setPictureId(pictureId);
    control.move(4, 4);
    // The control's size is read only after the picture is set, so the holder fits whatever size
    // the control has by then, plus 4 pixels on each side.
    holder.resize(control.size() + QSize(8, 8));
    const QPointF middle(control.width() / 2.0, control.height() / 2.0);
    // Counts on the looks being numbered in the order up, over, down: the down look passes this
    // test too and gets the move before its press.
    if (look >= LookOver)
        sendPointer(control, QEvent::MouseMove, middle);
    if (look == LookDown)
        sendPointer(control, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    return holder.grab().toImage();
}

QList<QImage> allLooks(int pictureId, const QColor& background)
{
    QList<QImage> looks;
    for (int look : {LookUp, LookOver, LookDown})
        looks << controlInLook(pictureId, look, background);
    return looks;
}

QString familyLabel(int pictureId)
{
    // The id must have a skin family, since the name is read straight from the result.
    return QString("%1  %2").arg(pictureId).arg(QString::fromLatin1(skinFamily(pictureId)->name));
}

QImage roundButtons()
{
    GallerySheet sheet("Round buttons: up, over, down (on white, then on blue)", Zoom);
    for (int id = 0; id <= 5; ++id) {
        sheet.addRow(familyLabel(id), allLooks(id, PanelWhite));
        sheet.addRow(familyLabel(id) + " see-through", allLooks(id, Backdrop));
    }
    return sheet.render();
}

QImage smallPieces()
{
    GallerySheet sheet("Thumbs, brackets and window buttons", Zoom);
    sheet.addRow("6  TrackPos on the seek bar green", allLooks(6, BarGreen));
    sheet.addRow("6  TrackPos see-through", allLooks(6, Backdrop));
    sheet.addRow("22  VolumeHandle", {controlInLook(22, LookUp, ClockBlack)});
    sheet.addRow("7, 8  StartLine, EndLine",
                 {controlInLook(7, LookUp, PanelWhite), controlInLook(8, LookUp, PanelWhite)});
    sheet.addRow("7, 8  see-through",
                 {controlInLook(7, LookUp, Backdrop), controlInLook(8, LookUp, Backdrop)});
    for (int id : {9, 10}) {
        sheet.addRow(familyLabel(id), allLooks(id, PanelWhite));
        sheet.addRow(familyLabel(id) + " see-through", allLooks(id, Backdrop));
    }
    return sheet.render();
}

QImage clockCells()
{
    GallerySheet sheet("Clock cells", Zoom);
    QList<QImage> digits;
    for (int id = 11; id <= 20; ++id)
        digits << controlInLook(id, LookUp, ClockBlack);
    sheet.addRow("11-20  Num0 to Num9", digits.mid(0, 5));
    // The other five digits, ids 16 to 20, continue under the label of the row above.
    sheet.addRow("", digits.mid(5));
    sheet.addRow("21 Colon, 23 Negative, 24 BlankSpace",
                 {controlInLook(21, LookUp, ClockBlack), controlInLook(23, LookUp, ClockBlack),
                  controlInLook(24, LookUp, ClockBlack)});
    return sheet.render();
}

// A clock reading made of the cells side by side, as the window lines them up.
QImage clockReading(const QList<int>& pictureIds)
{
    // Cells stand 14 pixels apart with 4 pixels of black at either end: six cells make 14 * 6 + 8
    // = 92 pixels.
    QImage strip(14 * pictureIds.size() + 8, 28, QImage::Format_RGB32);
    strip.fill(ClockBlack);
    QPainter painter(&strip);
    int x = 4;
    for (int id : pictureIds) {
        painter.drawImage(x, 4, loadSkinBitmap(skinBitmapName(id, LookUp)));
        x += 14;
    }
    return strip;
}

QImage clockReadings()
{
    GallerySheet sheet("Clock readings", 4);
    // Digit d has id 11 + d, 21 is the colon, 23 the minus and 24 a blank, so 24, 11, 14, 21, 15,
    // 18 reads as a blank, then 03:47.
    sheet.addRow("elapsed 03:47", {clockReading({24, 11, 14, 21, 15, 18})});
    sheet.addRow("remaining -12:05", {clockReading({23, 12, 13, 21, 11, 16})});
    return sheet.render();
}

QImage storedBitmaps()
{
    GallerySheet sheet("Masked families as stored: the looks, then the mask", 4);
    for (int id = 0; id <= 10; ++id) {
        const int looks = skinFamily(id)->threeLooks ? 3 : 1;
        QList<QImage> row;
        // The count works as a bound only if LookUp is 0 and the looks follow on from it: three
        // pictures for a family with three looks, otherwise one.
        for (int look = LookUp; look < looks; ++look)
            row << loadSkinBitmap(skinBitmapName(id, look));
        row << loadSkinBitmap(skinMaskName(id));
        sheet.addRow(familyLabel(id), row);
    }
    return sheet.render();
}

} // namespace

QList<GalleryPage> skinPages()
{
    return {
        {"skin-round-buttons", roundButtons()}, {"skin-thumbs-brackets", smallPieces()},
        {"skin-clock-cells", clockCells()},     {"skin-clock-readings", clockReadings()},
        {"skin-stored", storedBitmaps()},
    };
}
