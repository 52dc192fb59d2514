/*
 * Keeps a progress value with its scale and paints it as a filled rectangle, or as a moving block
 * while a wait is shown. Until setScale stores a pair, Min is 0 and Max follows the inner width at
 * 15 units per pixel. setMin and setMax both go through setScale, which also converts the value,
 * so a value meant for a new scale must be set after it. paintEvent chooses the picture by whether
 * the timer started in setWorking is still running.
 */
#include "controls/ProgressBar.h"

#include "controls/Colors.h"
#include "controls/ControlAccessibility.h"
#include "controls/PropertyBag.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

constexpr int TwipsPerPixel = 15;
constexpr QSize DefaultSize(200, 20);
constexpr quint32 Blue = rgbNumber(0, 0, 255);
constexpr int WorkingStepMs = 40;

} // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : QWidget(parent), m_backColor(SystemColor::ButtonFace), m_foreColor(Blue)
{
    installControlAccessibility();
    // Has to come before the value is worked out from the width: 200 * 15 / 2 = 1500. With the
    // border, the scale covers 198 inner pixels or 2970 units, so 100 pixels are filled.
    resize(DefaultSize);
    // A new bar shows half filled until it is given a value.
    m_value = float(width() * TwipsPerPixel) / 2;
}

void ProgressBar::setBorderStyle(int style)
{
    if (style != NoBorder && style != FixedSingle)
        return;
    m_borderStyle = style;
    update();
}

float ProgressBar::Min() const
{
    return m_scale ? m_scale->min : 0.0f;
}

void ProgressBar::setMin(float min)
{
    setScale(min, Max());
}

float ProgressBar::Max() const
{
    return m_scale ? m_scale->max : float(innerRect().width() * TwipsPerPixel);
}

void ProgressBar::setMax(float max)
{
    if (max == 0)
        return;
    setScale(Min(), max);
}

void ProgressBar::setValue(float value)
{
    if (m_working)
        m_working->stop();
    // Stored as given, even outside the scale; filledFraction limits what is drawn.
    m_value = value;
    update();
}

void ProgressBar::setBackColor(quint32 colour)
{
    m_backColor = colour;
    update();
}

void ProgressBar::setForeColor(quint32 colour)
{
    m_foreColor = colour;
    update();
}

void ProgressBar::ReadProperties(const PropertyBag& bag)
{
    setForeColor(colorNumberFromVariant(bag.read("ForeColor", Blue)));
    setBackColor(colorNumberFromVariant(bag.read("BackColor", SystemColor::ButtonFace)));
    setBorderStyle(bag.read("BorderStyle", int(FixedSingle)).toInt());
    // Fixes the scale, with Max still taken from the inner width, which is why the border style is
    // read earlier. Value is read last because setMin and setMax each convert the value already
    // held.
    setMin(bag.read("Min", 0.0f).toFloat());
    setMax(bag.read("Max", 1.0f).toFloat());
    setValue(bag.read("Value", 0.0f).toFloat());
}

void ProgressBar::WriteProperties(PropertyBag& bag) const
{
    bag.write("ForeColor", m_foreColor, Blue);
    bag.write("BackColor", m_backColor, SystemColor::ButtonFace);
    bag.write("BorderStyle", m_borderStyle, int(FixedSingle));
    bag.write("Min", Min(), 0.0f);
    bag.write("Max", Max(), 1.0f);
    bag.write("Value", m_value, 0.0f);
}

double ProgressBar::filledFraction() const
{
    // A span of zero gives infinity or NaN here, and both count as an empty bar, as does a
    // negative result.
    const double fraction = double(m_value) / double(span());
    if (!std::isfinite(fraction) || fraction <= 0)
        return 0;
    return std::min(fraction, 1.0);
}

void ProgressBar::setWorking()
{
    // The timer is made on the first wait and kept, owned by the bar; later calls restart it with
    // the block back at the left end.
    if (!m_working) {
        m_working = new QTimer(this);
        m_working->setInterval(WorkingStepMs);
        connect(m_working, &QTimer::timeout, this, [this] {
            ++m_workingStep;
            update();
        });
    }
    m_workingStep = 0;
    m_working->start();
    update();
}

bool ProgressBar::isWorking() const
{
    return m_working && m_working->isActive();
}

// A fifth of the bar, from one end to the other and back in two seconds.
void ProgressBar::paintWorking(QPainter& painter, const QRect& inside)
{
    // With 198 pixels inside, the block is 39 wide and travels 159 in 25 steps. Step 30 is on the
    // way back: 50 - 30 = 20, so the block stands 159 * 20 / 25 = 127 pixels from the left. A very
    // narrow bar still gets a block of one pixel.
    const int block = std::max(1, inside.width() / 5);
    const int travel = inside.width() - block;
    const int steps = 1000 / WorkingStepMs;
    const int phase = m_workingStep % (2 * steps);
    const int along = phase < steps ? phase : 2 * steps - phase;
    const QRect part(inside.left() + travel * along / steps, inside.top(), block, inside.height());
    painter.fillRect(part, colorFromNumber(m_foreColor, palette()));
}

QRect ProgressBar::innerRect() const
{
    const int border = m_borderStyle == FixedSingle ? 1 : 0;
    return rect().adjusted(border, border, -border, -border);
}

float ProgressBar::span() const
{
    return Max() - Min();
}

void ProgressBar::setScale(float min, float max)
{
    // The filled part keeps its width on screen; only the number that describes it changes.
    const float oldSpan = span();
    // The value is a width, not a position, so only the spans matter: 1500 of 2970 becomes about
    // 0.505 on a scale of 0 to 1. When either span is zero the value is left alone, as there is no
    // ratio to convert by.
    const float newSpan = max - min;
    if (oldSpan != 0 && newSpan != 0)
        m_value = float(double(m_value) * newSpan / oldSpan);
    m_scale = Scale{min, max};
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorFromNumber(m_backColor, palette()));
    if (m_borderStyle == FixedSingle) {
        painter.setPen(colorFromNumber(SystemColor::WindowFrame, palette()));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
        // smaller rectangle.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QRect inside = innerRect();
    if (isWorking()) {
        paintWorking(painter, inside);
        return;
    }
    const int filled = int(std::lround(filledFraction() * inside.width()));
    if (filled <= 0)
        return;
    const QRect part(inside.left(), inside.top(), filled, inside.height());
    painter.fillRect(part, colorFromNumber(m_foreColor, palette()));
    painter.setPen(colorFromNumber(SystemColor::WindowText, palette()));
    painter.drawRect(part.adjusted(0, 0, -1, -1));
}
