#include "controls/LevelStrip.h"

#include "controls/Colors.h"
#include "controls/ControlAccessibility.h"
#include "controls/SeekLine.h"
#include "mp3/FrameLevels.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor MarkShade(0, 0, 255, 110);
const QColor PositionLine(Qt::white);
const QColor ActiveEdge(140, 170, 255);

int heightOf(float db)
{
    const double fraction = (double(db) - LevelStrip::bottomDb) / -LevelStrip::bottomDb;
    return int(std::clamp(std::lround(fraction * LevelStrip::StripHeight), 0L,
                          long(LevelStrip::StripHeight)));
}

} // namespace

LevelStrip::LevelStrip(SeekLine& line, QWidget* parent) : QWidget(parent), m_line(line)
{
    installControlAccessibility();
    setAccessibleName(QStringLiteral("Sound level"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Presses on the bar, and on its thumb, may take hold of an edge as presses here do.
    m_line.installEventFilter(this);
    for (QWidget* part : m_line.findChildren<QWidget*>())
        part->installEventFilter(this);
    followLine();
}

void LevelStrip::setLevels(std::shared_ptr<const FrameLevels> levels, double frameSeconds,
                           double leadSeconds)
{
    m_levels = std::move(levels);
    m_frameSeconds = frameSeconds;
    m_leadSeconds = leadSeconds;
    m_drawn = {};
    update();
}

void LevelStrip::setUnitsPerSecond(double units)
{
    m_unitsPerSecond = units;
    m_drawn = {};
    update();
}

void LevelStrip::levelsGrew()
{
    update();
}

void LevelStrip::setBrightEdge(BrightEdge edge)
{
    if (edge == m_brightEdge)
        return;
    m_brightEdge = edge;
    update();
}

bool LevelStrip::eventFilter(QObject* watched, QEvent* event)
{
    const bool onLine = watched == &m_line || watched->parent() == &m_line;
    if (onLine &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const int x =
            watched == &m_line ? at.x() : static_cast<QWidget*>(watched)->mapToParent(at).x();
        // An edge taken is the bar's press no more: it neither seeks nor moves the thumb.
        if (pointerAt(event->type(), mouse->button(), x))
            return true;
    }
    if (watched == &m_line) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            followLine();
            break;
        case QEvent::Paint: // the thumb, the mark or the scale changed
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LevelStrip::followLine()
{
    setGeometry(m_line.x(), m_line.y() + m_line.height(), m_line.width(), StripHeight);
}

double LevelStrip::secondsAt(qsizetype frame) const
{
    return std::max(0.0, double(frame) * m_frameSeconds - m_leadSeconds);
}

int LevelStrip::columnOf(qsizetype frame) const
{
    return m_line.pixelOf(float(secondsAt(frame) * m_unitsPerSecond));
}

void LevelStrip::markGap(qsizetype first, qsizetype end)
{
    // A silence that long holds whole frames for all but a frame at either end.
    if (secondsAt(end) - secondsAt(first) < shortestGapSeconds - 2 * m_frameSeconds)
        return;
    // Columns wholly within the silence, or at least the one at its middle.
    const int columns = int(m_gap.size());
    const int left = columnOf(first);
    const int right = columnOf(end);
    const int middle =
        m_line.pixelOf(float((secondsAt(first) + secondsAt(end)) / 2 * m_unitsPerSecond));
    for (int x = std::max(0, std::min(left + 1, middle));
         x <= std::min(columns - 1, std::max(right - 1, middle)); ++x)
        m_gap[size_t(x)] = true;
}

void LevelStrip::drawColumns()
{
    const int columns = std::max(width(), 1);
    const qsizetype frames = m_levels ? m_levels->framesLevelled() : 0;
    const Drawn now{frames, m_line.Length(), columns};
    // Levels that only grew add to the columns; anything else draws them afresh.
    if (now.length != m_drawn.length || now.width != m_drawn.width || frames < m_drawn.frames ||
        m_drawn.frames < 0) {
        m_loudest.assign(size_t(columns), bottomDb - 1);
        m_gap.assign(size_t(columns), false);
        m_drawn.frames = 0;
        m_silentFrom = -1;
    }
    if (now.length > 0) {
        for (qsizetype k = m_drawn.frames; k < frames; ++k) {
            const float db = m_levels->peakDb(k);
            const int x = columnOf(k);
            if (x >= 0 && x < columns)
                m_loudest[size_t(x)] = std::max(m_loudest[size_t(x)], db);
            if (db <= silenceDb) {
                if (m_silentFrom < 0)
                    m_silentFrom = k;
            } else if (m_silentFrom >= 0) {
                markGap(m_silentFrom, k);
                m_silentFrom = -1;
            }
        }
        // A silence still open at the end of the levels so far shows as far as it goes.
        if (m_silentFrom >= 0)
            markGap(m_silentFrom, frames);
    }
    m_drawn = now;

    m_columns = QImage(columns, StripHeight, QImage::Format_RGB32);
    m_columns.fill(Qt::black);
    QPainter painter(&m_columns);
    painter.setPen(ClockGreen);
    for (int x = 0; x < columns; ++x) {
        const int height = m_gap[size_t(x)] ? 0 : heightOf(m_loudest[size_t(x)]);
        if (height > 0)
            painter.drawLine(x, StripHeight - height, x, StripHeight - 1);
    }
}

void LevelStrip::paintEvent(QPaintEvent*)
{
    const Drawn now{m_levels ? m_levels->framesLevelled() : 0, m_line.Length(),
                    std::max(width(), 1)};
    if (!(now == m_drawn))
        drawColumns();
    QPainter painter(this);
    painter.drawImage(0, 0, m_columns);
    if (m_line.ClipMarkVisible()) {
        const int left = m_line.pixelOf(m_line.ClipMarkLeft());
        const int right = m_line.pixelOf(m_line.ClipMarkLeft() + m_line.ClipMarkWidth());
        painter.fillRect(QRect(left, 0, std::max(right - left, 1), StripHeight), MarkShade);
        painter.setPen(ClipMarkBlue);
        painter.drawLine(left, 0, left, StripHeight - 1);
        painter.drawLine(right, 0, right, StripHeight - 1);
        if (m_brightEdge != BrightEdge::None) {
            const int x = m_brightEdge == BrightEdge::Left ? left : right;
            painter.fillRect(QRect(x - 1, 0, 3, StripHeight), ActiveEdge);
        }
    }
    if (m_line.Length() > 0) {
        painter.setPen(PositionLine);
        const int x = m_line.pixelOf(m_line.Value());
        painter.drawLine(x, 0, x, StripHeight - 1);
    }
}

float LevelStrip::valueAt(int x) const
{
    return std::clamp(m_line.valueOfPixel(x), 0.0f, std::max(m_line.Length(), 0.0f));
}

bool LevelStrip::pointerAt(QEvent::Type type, Qt::MouseButton button, int x)
{
    if (type == QEvent::MouseButtonPress) {
        m_held = BrightEdge::None;
        if (m_brightEdge == BrightEdge::None || !m_line.ClipMarkVisible() ||
            button != Qt::LeftButton)
            return false;
        const int left = m_line.pixelOf(m_line.ClipMarkLeft());
        const int right = m_line.pixelOf(m_line.ClipMarkLeft() + m_line.ClipMarkWidth());
        // Of two edges within reach, the nearer.
        const int toLeft = std::abs(x - left);
        const int toRight = std::abs(x - right);
        if (std::min(toLeft, toRight) > GripPixels)
            return false;
        m_held = toRight < toLeft ? BrightEdge::Right : BrightEdge::Left;
    }
    if (m_held == BrightEdge::None)
        return false;
    emit edgeDragged(m_held, valueAt(x));
    if (type == QEvent::MouseButtonRelease)
        m_held = BrightEdge::None;
    return true;
}

// The strip lies under the bar, as wide as it: its x is the bar's.
void LevelStrip::mousePressEvent(QMouseEvent* event)
{
    if (!pointerAt(event->type(), event->button(), event->position().toPoint().x()))
        QWidget::mousePressEvent(event);
}

void LevelStrip::mouseMoveEvent(QMouseEvent* event)
{
    pointerAt(event->type(), event->button(), event->position().toPoint().x());
}

void LevelStrip::mouseReleaseEvent(QMouseEvent* event)
{
    pointerAt(event->type(), event->button(), event->position().toPoint().x());
}
