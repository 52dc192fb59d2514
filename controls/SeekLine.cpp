/*
 * Shows a position as a thumb on a bar, with a clip mark, grey bands and a bracket for a shown
 * span, and lets pointer and keys move it. Positions are kept in scale units and become pixels
 * through scaleRight and the control's width. Pointer and key moves end in SeekTo, which also
 * stretches the mark while m_startClipMark is set; Scroll is emitted by letGo and ScrollTo, not by
 * SeekTo. A new size resets the thumb, so methods that work with positions call catchUpWithSize
 * before they touch them.
 */
#include "controls/SeekLine.h"

#include "base/LenientNumber.h"
#include "controls/Colors.h"
#include "controls/ControlAccessibility.h"
#include "controls/CustomControl.h"
#include "controls/PropertyBag.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int TwipsPerPixel = 15;
constexpr QSize DesignSize(320, 22); // 4800 x 330 twips
constexpr int BarHeight = 6;
constexpr int SeekThumbFamily = 6;
constexpr int MarkDesignLeft = 1 + 56; // pixels: the bar's border, then 56 inside it
constexpr int MarkDesignWidth = 97;
// The ranges the owner leaves out, under the mark.
const QColor RemovedBandGrey(150, 150, 150);

} // namespace

SeekLine::SeekLine(QWidget* parent) : QWidget(parent), m_thumb(new CustomControl(this))
{
    installControlAccessibility();
    resize(DesignSize);
    // Before a length is set the scale is 15 units per pixel, so the mark starts at 57 * 15 = 855
    // and is 97 * 15 = 1455 wide.
    m_markLeft = float(MarkDesignLeft * TwipsPerPixel);
    m_markWidth = float(MarkDesignWidth * TwipsPerPixel);
    connect(m_thumb, &CustomControl::MouseDown, this,
            [this](short, short, float x, float) { grabThumb(x); });
    connect(m_thumb, &CustomControl::MouseMove, this,
            [this](short button, short, float x, float) { dragThumb(button, x); });
    connect(m_thumb, &CustomControl::MouseUp, this, &SeekLine::letGo);
    setPictureId(SeekThumbFamily);
    setBackColor(rgbNumber(128, 255, 128));
    setFocusPolicy(Qt::StrongFocus);
}

void SeekLine::SeekTo(float value)
{
    // A layout still due would put the thumb back to 0, so it has to run before the new value is
    // stored.
    catchUpWithSize();
    m_thumbLeft = value;
    placeThumb();
    // The thumb moves several times a second while a file plays: assistive technology hears of
    // the value as it reads it, and the bar repaints only when the mark moves on screen.
    const QString valueText = ValueText(m_thumbLeft);
    if (valueText != m_announcedValue) {
        m_announcedValue = valueText;
        QAccessibleValueChangeEvent changed(this, m_thumbLeft);
        QAccessible::updateAccessibility(&changed);
    }
    if (!m_startClipMark)
        return;
    const std::pair<int, int> before = markPixels();
    const float d = m_thumbLeft - m_markLeft;
    if (d < 0) {
        // The thumb went back past the mark's start: the mark starts again there.
        m_markLeft = m_thumbLeft;
        m_markWidth = 0;
    } else {
        // With a length of 1000, a scale to 1050 and a thumb 52.5 units wide, the last stretch
        // begins at 947.5. A thumb at 960 with the mark at 400 gives 560 + 39.5 = 599.5.
        m_markWidth = d;
        // In the thumb's last width of travel the mark reaches on under the thumb.
        if (m_length - thumbWidthUnits() <= m_markLeft + d)
            m_markWidth = d + endAllowance();
    }
    if (markPixels() != before)
        update();
}

std::pair<int, int> SeekLine::markPixels() const
{
    return {pixelsOf(m_markLeft), pixelsOf(m_markLeft + m_markWidth)};
}

void SeekLine::setClipMark(float left, float width)
{
    catchUpWithSize();
    const std::pair<int, int> before = markPixels();
    const bool wasVisible = m_markVisible;
    // A mark set by the owner no longer follows the thumb.
    m_startClipMark = false;
    m_markLeft = left;
    m_markWidth = width;
    m_markVisible = true;
    // A hidden mark must be painted even when its pixels are the same as before, so its old
    // visibility counts too.
    if (!wasVisible || markPixels() != before)
        update();
}

void SeekLine::setPictureId(int id)
{
    m_pictureId = id;
    m_thumb->setPictureId(id);
    // The layout takes its height from the thumb, so it runs after the thumb has its new picture;
    // it also puts the thumb back to 0.
    layOut();
}

void SeekLine::setLength(float length)
{
    catchUpWithSize();
    const bool changed = length != m_length;
    m_length = length;
    // A length of 0 leaves the scale as it was. Otherwise a 16-pixel thumb in 320 pixels adds
    // floor(16 * 1000 / 320) = 50 to a length of 1000, and the scale ends at 1050.
    if (length != 0) {
        // The scale reaches past Length by the thumb's width, so that a thumb at Length still
        // fits inside the control.
        const double thumbUnits = std::floor(double(m_thumb->width()) * length / controlWidth());
        rescale(float(length + thumbUnits));
    }
    if (changed)
        emit lengthChanged();
}

void SeekLine::setLengthKeepingValues(float length)
{
    catchUpWithSize();
    const float thumb = m_thumbLeft;
    const float markLeft = m_markLeft;
    const float markWidth = m_markWidth;
    // setLength converts the positions so that they stay put on screen; writing the old numbers
    // back keeps their values and lets them move instead. When the length goes from 1000 to 2000,
    // a thumb at 300 would become 600 and is set to 300 again.
    setLength(length);
    m_thumbLeft = thumb;
    m_markLeft = markLeft;
    m_markWidth = markWidth;
    placeThumb();
    update();
}

void SeekLine::setBackColor(quint32 colour)
{
    m_backColor = colour;
    update();
}

void SeekLine::setStartClipMark(bool start)
{
    catchUpWithSize();
    m_startClipMark = start;
    // Starting puts an empty mark at the thumb for SeekTo to stretch. Stopping leaves the mark as
    // it stands.
    if (start) {
        m_markLeft = m_thumbLeft;
        m_markWidth = 0;
        m_markVisible = true;
    }
    update();
}

void SeekLine::setClipMarkVisible(bool visible)
{
    m_markVisible = visible;
    update();
}

float SeekLine::ClipMarkWidth() const
{
    // Undoes the allowance SeekTo adds near the end, using the same limit: a mark from 400 that is
    // 599.5 wide ends past 947.5, so 599.5 - 39.5 = 560 is reported.
    const float markEnd = m_markLeft + m_markWidth;
    if (m_length - thumbWidthUnits() > markEnd)
        return m_markWidth;
    return m_markWidth - endAllowance();
}

void SeekLine::setBands(std::vector<std::pair<float, float>> bands)
{
    if (bands == m_bands)
        return;
    m_bands = std::move(bands);
    update();
}

float SeekLine::KeyStep() const
{
    // Without a step from the owner, an arrow key moves a hundredth of the length and a page key a
    // tenth.
    return m_keyStep.value_or(m_length / 100);
}

QString SeekLine::ValueText(float value) const
{
    return m_valueText ? m_valueText(value) : QString::number(value);
}

void SeekLine::ScrollTo(float value)
{
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order. Scroll follows even if the thumb was already at the end.
    SeekTo(std::clamp(value, 0.0f, std::max(m_length, 0.0f)));
    emit Scroll();
}

void SeekLine::keyPressEvent(QKeyEvent* event)
{
    const float value = Value();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        ScrollTo(value - KeyStep());
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        ScrollTo(value + KeyStep());
        break;
    case Qt::Key_PageDown:
        ScrollTo(value - 10 * KeyStep());
        break;
    case Qt::Key_PageUp:
        ScrollTo(value + 10 * KeyStep());
        break;
    case Qt::Key_Home:
        ScrollTo(0);
        break;
    case Qt::Key_End:
        ScrollTo(m_length);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SeekLine::ReadProperties(const PropertyBag& bag)
{
    setLength(bag.read("Length", 0.0f).toFloat());
    setPictureId(bag.read("PictureId", 0).toInt());
    setBackColor(colorNumberFromVariant(bag.read("BackColor", 0u)));
    setClipMarkVisible(bag.read("ClipMarkVisible", false).toBool());
}

void SeekLine::WriteProperties(PropertyBag& bag) const
{
    bag.write("Length", m_length, 0.0f);
    bag.write("PictureId", m_pictureId, 0);
    bag.write("BackColor", m_backColor, 0u);
    bag.write("StartClipMark", m_startClipMark, false);
    bag.write("ClipMarkVisible", m_markVisible, false);
}

float SeekLine::scaleRight() const
{
    // Until a nonzero length is set, the scale grows with the width at 15 units per pixel.
    // Afterwards it is fixed, and a new width changes the units per pixel instead.
    return m_scaleRight.value_or(float(controlWidth() * TwipsPerPixel));
}

float SeekLine::unitsPerPixel() const
{
    return scaleRight() / float(controlWidth());
}

float SeekLine::thumbWidthUnits() const
{
    return float(m_thumb->width()) * scaleRight() / float(controlWidth());
}

float SeekLine::endAllowance() const
{
    const float thumbUnits = thumbWidthUnits();
    // All but about a quarter of the thumb: 52.5 units round to 52, a quarter is 13, and 39.5
    // remain.
    const int quarter = int(roundHalfEven(thumbUnits)) / 4;
    return thumbUnits - float(quarter);
}

int SeekLine::pixelsOf(float units) const
{
    // Far-off positions (a thumb sent well past the end) are drawn off the control.
    const double pixels = double(units) * controlWidth() / scaleRight();
    // NaN would pass through the clamp and has no int value. The clamp itself keeps huge results
    // within what an int can hold.
    if (std::isnan(pixels))
        return 0;
    return int(std::clamp(std::round(pixels), -1e6, 1e6));
}

void SeekLine::setShownSpan(float first, float end)
{
    m_shownSpan = std::make_pair(first, end);
    update();
}

void SeekLine::clearShownSpan()
{
    if (!m_shownSpan)
        return;
    m_shownSpan.reset();
    update();
}

int SeekLine::pixelOf(float value) const
{
    return pixelsOf(value);
}

float SeekLine::valueOfPixel(int x) const
{
    // The reverse of pixelOf, without its rounding.
    return float(double(x) * scaleRight() / controlWidth());
}

int SeekLine::controlWidth() const
{
    // At least 1, because the conversions divide by it and a control can be 0 pixels wide.
    return std::max(width(), 1);
}

void SeekLine::rescale(float newRight)
{
    // Everything keeps its place on screen; only the numbers that describe it change.
    const float factor = newRight / scaleRight();
    // Going from 4800 units to 1050 gives a factor of 0.21875: a mark at 855 becomes about 187,
    // still at pixel 57. Bands and the shown span keep their numbers.
    m_thumbLeft *= factor;
    m_markLeft *= factor;
    m_markWidth *= factor;
    m_scaleRight = newRight;
    placeThumb();
    update();
}

void SeekLine::layOut()
{
    // The thumb starts over at 0 on each layout, while the mark keeps its units.
    m_thumbLeft = 0;
    const int thumbHeight = m_thumb->height();
    // A top half a pixel down (the 11-pixel volume knob) is drawn on the pixel below.
    m_barTop = (std::abs(thumbHeight - BarHeight) + 1) / 2;
    // On a visible control this can call resizeEvent and so layOut once more before it returns.
    // The inner run finds the height already fixed, so it goes no deeper.
    setFixedHeight(thumbHeight);
    placeThumb();
    // Taken after the height is fixed; an earlier size would leave the layout looking due again.
    m_laidOutSize = size();
    update();
}

void SeekLine::placeThumb()
{
    m_thumb->move(pixelsOf(m_thumbLeft), 0);
}

float SeekLine::Value() const
{
    // While a layout is due, this already gives the 0 that the layout will set, so a reader
    // needn't wait for the resize event.
    return layoutPending() ? 0.0f : m_thumbLeft;
}

bool SeekLine::layoutPending() const
{
    return size() != m_laidOutSize;
}

void SeekLine::catchUpWithSize()
{
    // Qt tells a hidden control of a new size only when it is shown. The layout belongs to
    // the moment of the resize, so it runs before anything that comes after it.
    if (layoutPending())
        layOut();
}

void SeekLine::resizeEvent(QResizeEvent*)
{
    catchUpWithSize();
}

void SeekLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar(0, m_barTop, width(), BarHeight);
    painter.fillRect(bar, colorFromNumber(m_backColor, palette()));
    painter.setPen(colorFromNumber(SystemColor::WindowFrame, palette()));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QRect inside = bar.adjusted(1, 1, -1, -1);
    if (m_shownSpan) {
        // A bracket along the bar's foot, in its frame's colour.
        const int left = pixelsOf(m_shownSpan->first);
        // The right edge is at least one pixel past the left, so a very short span still shows as
        // a bracket.
        const int right = std::max(pixelsOf(m_shownSpan->second), left + 1);
        painter.fillRect(QRect(left, inside.bottom() - 1, right - left + 1, 2),
                         colorFromNumber(SystemColor::WindowFrame, palette()));
        painter.fillRect(QRect(left, inside.top(), 1, inside.height()),
                         colorFromNumber(SystemColor::WindowFrame, palette()));
        painter.fillRect(QRect(right, inside.top(), 1, inside.height()),
                         colorFromNumber(SystemColor::WindowFrame, palette()));
    }
    for (const auto& [from, to] : m_bands) {
        const int left = pixelsOf(from);
        // A band is at least one pixel wide, and cutting it to the inside keeps it off the frame.
        const QRect band(left, inside.top(), std::max(pixelsOf(to) - left, 1), inside.height());
        painter.fillRect(band.intersected(inside), RemovedBandGrey);
    }
    if (!m_markVisible)
        return;
    const int left = pixelsOf(m_markLeft);
    const int right = pixelsOf(m_markLeft + m_markWidth);
    // The bar has 4 pixels inside its frame, so the mark is 2 high with one free above and below.
    // It is drawn last and covers bands and bracket.
    const QRect mark(left, inside.top() + inside.height() / 4, right - left, inside.height() / 2);
    painter.fillRect(mark.intersected(inside), ClipMarkBlue);
}

void SeekLine::mousePressEvent(QMouseEvent* event)
{
    catchUpWithSize();
    m_held = true;
    seekUnderPointer(event);
}

void SeekLine::mouseMoveEvent(QMouseEvent* event)
{
    // m_held limits this to presses that began on the control, and the button test ends the drag
    // if the left button is no longer down.
    if (m_held && (event->buttons() & Qt::LeftButton))
        seekUnderPointer(event);
}

void SeekLine::mouseReleaseEvent(QMouseEvent*)
{
    letGo();
}

void SeekLine::seekUnderPointer(QMouseEvent* event)
{
    const float x = float(event->position().x()) * unitsPerPixel();
    // The scale runs on past the length, so a press in that last part goes to the length itself. A
    // pointer left of the control changes nothing.
    if (x > m_length)
        SeekTo(m_length);
    else if (x >= 0)
        SeekTo(x);
}

void SeekLine::letGo()
{
    m_held = false;
    // Comes once at the release, for both bar and thumb, rather than on each move.
    emit Scroll();
}

void SeekLine::grabThumb(float x)
{
    m_held = true;
    // x counts from the thumb's own left edge, so this is how far into the thumb it was grabbed,
    // in scale units.
    m_grabOffset = x * unitsPerPixel();
}

void SeekLine::dragThumb(short button, float x)
{
    constexpr short LeftButtonOnly = 1;
    // The code must equal 1, so a drag with a second button held does nothing. A move that repeats
    // the last x is skipped.
    if (button != LeftButtonOnly || x == m_lastDragX)
        return;
    // The grab point stays under the pointer; a step that would leave 0 to Length is
    // dropped rather than clamped.
    const float to = m_thumbLeft + (x * unitsPerPixel() - m_grabOffset);
    if (to >= 0 && to <= m_length)
        SeekTo(to);
    m_lastDragX = x;
    update();
}
