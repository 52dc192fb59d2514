/*
 * Renders live controls in chosen states into three sheets of pictures. Each picture starts from a
 * fresh control on a short-lived holder widget, which is brought into its state through setters,
 * widget state or synthetic mouse events and then grabbed with the holder's background around it.
 * The page functions gather these images as labelled rows of a GallerySheet, and controlPages
 * returns the rendered sheets with their file names. Widgets are created on the way, so a
 * QApplication must exist first.
 */
#include "controls/Colors.h"
#include "controls/CustomControl.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "controls/gallery/GalleryKit.h"
#include "controls/gallery/GalleryPages.h"
#include "controls/gallery/GallerySheet.h"

#include <QApplication>
#include <functional>

namespace {

const QColor PanelWhite(255, 255, 255);
const QColor ClockBlack(0, 0, 0);

// A control set up by `prepare` on a container of the given colour, as a picture.
template <typename Control>
QImage picture(const QColor& background, QSize size,
               const std::function<void(Control&)>& prepare = {})
{
    // The holder is declared first so that the control is destroyed first and leaves its parent;
    // in the other order the holder would delete a child that lives on the stack.
    QWidget holder;
    fillBackground(holder, background);
    Control control(&holder);
    control.move(6, 6);
    control.resize(size);
    // Leaves 6 pixels on each side: a control of 233 by 20 gives a picture of 245 by 32. The size
    // is read back because a widget's size limits may alter the one asked for.
    holder.resize(control.size() + QSize(12, 12));
    // Runs after the sizes are set, so setters and pointer positions work on that geometry. An
    // empty function leaves the control as constructed.
    if (prepare)
        prepare(control);
    return holder.grab().toImage();
}

// Points at a thumb a third of the way in, as a user about to grab it would.
void pointAt(QWidget& target, QEvent::Type type, Qt::MouseButton button = Qt::NoButton)
{
    sendPointer(target, type, QPointF(target.width() / 3.0, target.height() / 2.0), button);
}

QImage seekLine(const std::function<void(SeekLine&)>& prepare,
                const QColor& background = PanelWhite)
{
    return picture<SeekLine>(background, QSize(233, 20), prepare);
}

// Sets the line up as the window's seek bar for a file of 180 seconds, the thumb at a second.
std::function<void(SeekLine&)> with180(float thumbAt)
{
    // thumbAt is copied into the closure, which runs after with180 has returned. The length goes
    // in before the thumb, because setLength keeps the thumb's place on screen and not its value.
    return [thumbAt](SeekLine& line) {
        line.setLength(180);
        line.SeekTo(thumbAt);
    };
}

QImage seekLinePage()
{
    GallerySheet sheet("Seek line (233 pixels, Length 180 unless said)", 3);
    sheet.addRow("new control, Length 0", {picture<SeekLine>(PanelWhite, QSize(320, 22))});
    for (float at : {0.0f, 90.0f, 180.0f})
        sheet.addRow(QString("thumb at %1").arg(at), {seekLine(with180(at))});
    sheet.addRow("thumb hovered", {seekLine([](SeekLine& line) {
                     with180(60)(line);
                     // Relies on the thumb being a CustomControl child of the line; findChild
                     // returns null when there is none.
                     pointAt(*line.findChild<CustomControl*>(), QEvent::MouseMove);
                 })});
    sheet.addRow("thumb pressed", {seekLine([](SeekLine& line) {
                     with180(60)(line);
                     auto& thumb = *line.findChild<CustomControl*>();
                     // The move comes before the press, as with a real mouse, and no release
                     // follows, so the picture is taken with the button still down.
                     pointAt(thumb, QEvent::MouseMove);
                     pointAt(thumb, QEvent::MouseButtonPress, Qt::LeftButton);
                 })});
    sheet.addRow("mark following from 30 to 75", {seekLine([](SeekLine& line) {
                     line.setLength(180);
                     line.SeekTo(30);
                     // The thumb must be at 30 before this, since the mark starts where the thumb
                     // stands; the next SeekTo stretches it to 75, a width of 45 units.
                     line.setStartClipMark(true);
                     line.SeekTo(75);
                 })});
    sheet.addRow("mark from 100 to 170, reaching under the thumb", {seekLine([](SeekLine& line) {
                     line.setLength(180);
                     line.SeekTo(100);
                     line.setStartClipMark(true);
                     line.SeekTo(170);
                 })});
    sheet.addRow("mark frozen at 30 to 75, thumb moved on to 120", {seekLine([](SeekLine& line) {
                     line.setLength(180);
                     line.SeekTo(30);
                     line.setStartClipMark(true);
                     line.SeekTo(75);
                     // Ends the following before the last move, so the mark stays at 30 to 75
                     // while the thumb goes on.
                     line.setStartClipMark(false);
                     line.SeekTo(120);
                 })});
    sheet.addRow("mark shown before ever started (design place)",
                 {seekLine([](SeekLine& line) { line.setClipMarkVisible(true); })});
    sheet.addRow("volume bar: knob at 500 of 1000 on the clock strip",
                 {picture<SeekLine>(ClockBlack, QSize(120, 11), [](SeekLine& line) {
                     line.setPictureId(22);
                     line.setLength(1000);
                     line.SeekTo(500);
                 })});
    return sheet.render();
}

QImage progressBar(const std::function<void(ProgressBar&)>& prepare)
{
    return picture<ProgressBar>(PanelWhite, QSize(200, 20), prepare);
}

std::function<void(ProgressBar&)> percent(float value)
{
    return [value](ProgressBar& bar) {
        bar.setMin(0);
        bar.setMax(100);
        bar.setValue(value);
    };
}

QImage progressBarPage()
{
    GallerySheet sheet("Progress bar (200 pixels)", 3);
    sheet.addRow("new control, before any value", {progressBar({})});
    sheet.addRow("0, 25 and 100 of 100",
                 {progressBar(percent(0)), progressBar(percent(25)), progressBar(percent(100))});
    sheet.addRow("150 of 100 (cut off at the end)", {progressBar(percent(150))});
    sheet.addRow("Min 20, Max 100, Value 40", {progressBar([](ProgressBar& bar) {
                     bar.setMin(20);
                     bar.setMax(100);
                     // 40 lies a quarter of the way from 20 to 100, (40 - 20) / (100 - 20), so a
                     // fill measured from 0 would look different.
                     bar.setValue(40);
                 })});
    sheet.addRow("no border, green on white, 60 of 100", {progressBar([](ProgressBar& bar) {
                     percent(60)(bar);
                     bar.setBorderStyle(ProgressBar::NoBorder);
                     bar.setForeColor(rgbNumber(0, 170, 60));
                     bar.setBackColor(rgbNumber(255, 255, 255));
                 })});
    return sheet.render();
}

enum class ButtonState
{
    Normal,
    Hovered,
    Pressed,
    Focused,
    Disabled,
};

QImage button(quint32 colour, const QString& caption, ButtonState state)
{
    QWidget holder;
    fillBackground(holder, PanelWhite);
    MorphButton control(caption, &holder);
    control.setBackColor(colour);
    control.setGeometry(6, 6, 190, 30);
    holder.resize(202, 42);
    switch (state) {
    case ButtonState::Hovered:
        control.setAttribute(Qt::WA_UnderMouse);
        break;
    case ButtonState::Pressed:
        control.setValue(true);
        break;
    case ButtonState::Focused:
        // Focus takes effect only in an active window, so the holder is shown and activated before
        // setFocus.
        holder.show();
        QApplication::setActiveWindow(&holder);
        control.setFocus();
        break;
    case ButtonState::Disabled:
        control.setEnabled(false);
        break;
    case ButtonState::Normal:
        break;
    }
    return holder.grab().toImage();
}

QImage buttonPage()
{
    GallerySheet sheet("Push buttons: normal, hover, pressed, focused, disabled", 2);
    const QList<std::pair<quint32, QString>> kinds = {
        {SystemColor::ButtonFace, "Add Mp3 File For Cutting"},
        {rgbNumber(255, 255, 255), "Select Cut Start Point"},
        {rgbNumber(255, 128, 0), "Cut Start Point Has Been Selected"},
        {rgbNumber(128, 128, 128), "&Cut and Save As"},
        {rgbNumber(0, 255, 0), "Select Mp3 File To Divide"},
        {rgbNumber(255, 255, 0), "Select Mp3 File 1"},
        {rgbNumber(192, 255, 192), "Join Mp3 Files"},
    };
    for (const auto& [colour, caption] : kinds) {
        QList<QImage> states;
        for (ButtonState state : {ButtonState::Normal, ButtonState::Hovered, ButtonState::Pressed,
                                  ButtonState::Focused, ButtonState::Disabled})
            states << button(colour, caption, state);
        // The label is the colour number as eight upper-case hex digits, padded with zeros: 255
        // becomes 000000FF.
        sheet.addRow(QString("%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper(), states);
    }
    return sheet.render();
}

} // namespace

QList<GalleryPage> controlPages()
{
    // The names become file names in the same folder as those of skinPages, so they must differ
    // from them and from each other, or a later page would overwrite an earlier one.
    return {
        {"control-seek-line", seekLinePage()},
        {"control-progress-bar", progressBarPage()},
        {"control-push-button", buttonPage()},
    };
}
