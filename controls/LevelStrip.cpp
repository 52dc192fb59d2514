/*
 * Shows a span of the file as levels or waveform, kept in the image m_columns, with the removed
 * ranges, mark, thumb and pointer time laid over it at each paint. The span, m_first to m_end in
 * seconds, changes only in setSpan, which clamps it, passes it to the bar and emits spanChanged.
 * paintEvent compares wanted() with m_drawn and makes the image anew when they differ; setLevels
 * and setUnitsPerSecond blank m_drawn to force that. Mouse events of the strip and, through the
 * event filter, of the bar meet in pointerAt, which claims them while an edge is held; the strip's
 * other presses become seeks or range drags.
 */
#include "controls/LevelStrip.h"

#include "base/ClockText.h"
#include "controls/Colors.h"
#include "controls/ControlAccessibility.h"
#include "controls/RulerTicks.h"
#include "controls/SeekLine.h"
#include "mp3/FrameLevels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Inside the mark this blue is added to every pixel: the black background turns blue, and the
// levels and the waveform, as light as they were and bluer, stay at least 3:1 against it.
const QColor MarkBackground(0, 0, 160);
const QColor PositionLine(Qt::white);
const QColor ActiveEdge(140, 170, 255);
// The ranges to remove: the levels show through a grey wash, struck through.
const QColor RemovedShade(128, 128, 128, 120);
const QColor RemovedHatch(60, 60, 60, 200);
const QColor NotYetKnown(72, 72, 72);
// A notch of the wheel shows this much of the span; Shift+wheel moves it this much of its width.
constexpr double WheelZoom = 0.8;
constexpr double WheelPan = 0.1;

// The pixels a level takes of a column height pixels high.
int heightOf(float db, int height)
{
    // In a column of 24 pixels -15 dB gives 45 / 60 * 24 = 18. Levels under bottomDb end at 0 and
    // levels above 0 dB at the full height.
    const double fraction = (double(db) - LevelStrip::bottomDb) / -LevelStrip::bottomDb;
    return int(std::clamp(std::lround(fraction * height), 0L, long(height)));
}

// Measuring in ruler() and drawing both use this font, so labels take the room that was reckoned
// for them.
QFont rulerFont(QFont font)
{
    font.setPointSizeF(6.5);
    return font;
}

} // namespace

LevelStrip::LevelStrip(SeekLine& line, QWidget* parent) : QWidget(parent), m_line(line)
{
    installControlAccessibility();
    setAccessibleName(QStringLiteral("Sound level"));
    // Each paint covers the widget with m_columns, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves with no button down would not arrive and the pointer's time would
    // stand still.
    setMouseTracking(true);
    // Presses on the bar, and on its thumb, may take hold of an edge as presses here do.
    m_line.installEventFilter(this);
    // Only children that exist now are watched, so the bar must have its thumb before the strip is
    // made.
    for (QWidget* part : m_line.findChildren<QWidget*>())
        part->installEventFilter(this);
    // A whole-file span grows and shrinks with the file; a zoomed one keeps its place and is only
    // clamped to the new length.
    connect(&m_line, &SeekLine::lengthChanged, this, [this] {
        if (m_whole)
            setSpan(0, fileSeconds());
        else
            setSpan(m_first, m_end);
    });
    // Comes before setSpan, whose closest zoom depends on the width taken here.
    followLine();
    setSpan(0, fileSeconds());
}

void LevelStrip::setLevels(std::shared_ptr<const FrameLevels> levels, double frameSeconds,
                           double leadSeconds)
{
    m_levels = std::move(levels);
    // m_blocks has a value exactly when m_levels is set; drawColumns relies on this when it uses
    // m_blocks.
    m_blocks.reset();
    if (m_levels)
        m_blocks.emplace(m_levels, bottomDb);
    m_frameSeconds = frameSeconds;
    m_leadSeconds = leadSeconds;
    m_wave.clear();
    // The default frame count of -1 matches no real count, so the next paint redraws even if the
    // new levels have the same count and span as the old.
    m_drawn = {};
    update();
}

void LevelStrip::setUnitsPerSecond(double units)
{
    m_unitsPerSecond = units;
    m_drawn = {};
    setSpan(0, fileSeconds());
    update();
}

void LevelStrip::levelsGrew()
{
    // No blanking of m_drawn is needed: the count of levelled frames is part of wanted().
    update();
}

void LevelStrip::setMark(std::optional<Seconds> mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    updateOverlay();
}

void LevelStrip::setRemovedRanges(std::vector<Seconds> ranges)
{
    if (ranges == m_removed)
        return;
    m_removed = std::move(ranges);
    // The ranges are painted over the image, not into it, so m_columns stays valid and the ruler
    // is left alone.
    update(QRect(0, 0, width(), m_levelsHeight));
}

void LevelStrip::setLevelsHeight(int height)
{
    height = std::max(height, int(StripHeight));
    if (height == m_levelsHeight)
        return;
    m_levelsHeight = height;
    followLine();
    update();
}

void LevelStrip::setBrightEdge(BrightEdge edge)
{
    if (edge == m_brightEdge)
        return;
    m_brightEdge = edge;
    update();
}

double LevelStrip::fileSeconds() const
{
    // A negative length counts as an empty file. The units must not be zero.
    return std::max(double(m_line.Length()), 0.0) / m_unitsPerSecond;
}

int LevelStrip::xOfSeconds(double seconds) const
{
    if (m_end <= m_first)
        return 0;
    // Floor, not truncation, keeps times before the span off the strip: with 10 to 20 s over 500
    // pixels, 15 s gives 250 and 9.99 s gives -1 rather than 0.
    return int(std::floor((seconds - m_first) * width() / (m_end - m_first)));
}

double LevelStrip::secondsAtX(double x) const
{
    return m_first + x * (m_end - m_first) / std::max(width(), 1);
}

bool LevelStrip::wantsWaveform() const
{
    // With frames of 0.026 s and 600 pixels, a span of 30 s is 0.05 s a pixel and shows levels;
    // one of 12 s is 0.02 s and wants the waveform.
    return m_levels && m_frameSeconds > 0 && m_end > m_first &&
           (m_end - m_first) / std::max(width(), 1) < m_frameSeconds;
}

void LevelStrip::setWaveform(double first, double end, std::vector<WaveformColumn> columns)
{
    // wanted() compares these with m_first and m_end exactly, so the owner must hand back the
    // span's ends unrounded. Columns that come late for an earlier span are then not drawn.
    m_waveFirst = first;
    m_waveEnd = end;
    m_wave = std::move(columns);
    update();
}

void LevelStrip::setSpan(double first, double end)
{
    const double file = fileSeconds();
    // A file shorter than the closest zoom is shown whole; the minimum also keeps the bounds of
    // the clamp below in order.
    const double closest = std::min(file, closestSecondsPerPixel * std::max(width(), 1));
    const double span = std::clamp(end - first, closest, file);
    // The width is settled first and the start after it, so a span pushed past an end slides back
    // instead of shrinking: -5 to 15 s becomes 0 to 20 s.
    first = std::clamp(first, 0.0, file - span);
    end = first + span;
    m_whole = span >= file;
    if (first == m_first && end == m_end)
        return;
    m_first = first;
    m_end = end;
    if (m_whole)
        m_line.clearShownSpan();
    else
        m_line.setShownSpan(float(first * m_unitsPerSecond), float(end * m_unitsPerSecond));
    update();
    emit spanChanged();
}

void LevelStrip::zoomAround(double seconds, double factor)
{
    const double span = m_end - m_first;
    if (span <= 0)
        return;
    const double closest = closestSecondsPerPixel * std::max(width(), 1);
    // Clamped here as well as in setSpan, because the start is reckoned from the final width. The
    // lower bound takes in span since closest may exceed the length of a short file, and
    // std::clamp needs ordered bounds.
    const double zoomed = std::clamp(span * factor, std::min(closest, span), fileSeconds());
    const double fraction =
        seconds >= m_first && seconds <= m_end ? (seconds - m_first) / span : 0.5;
    // Zooming 10 to 20 s by 0.5 around 12 s gives 11 to 16 s: 12 s still lies a fifth of the way
    // in.
    setSpan(seconds - fraction * zoomed, seconds - fraction * zoomed + zoomed);
}

void LevelStrip::showWholeFile()
{
    setSpan(0, fileSeconds());
}

void LevelStrip::panBy(double fraction)
{
    const double by = fraction * (m_end - m_first);
    setSpan(m_first + by, m_end + by);
}

void LevelStrip::showPlayPosition(double seconds)
{
    if (!m_following || m_whole || (seconds >= m_first && seconds < m_end))
        return;
    const double span = m_end - m_first;
    // Whole pages from the present span, in either direction: from 10 to 20 s, 37 s gives 2 and
    // shows 30 to 40 s, and 7 s gives -1 and shows 0 to 10 s. The span is not zero here, as
    // m_whole is false.
    const double pages = std::floor((seconds - m_first) / span);
    setSpan(m_first + pages * span, m_first + (pages + 1) * span);
}

void LevelStrip::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    if (turn == 0 || fileSeconds() <= 0) {
        // Leaves the event to the parent widget.
        event->ignore();
        return;
    }
    // Otherwise the next play position would turn the page back from where the user went;
    // resumeFollowing takes it up again.
    m_following = false;
    // Qt reports 120 for a usual notch; finer wheels and touchpads give fractions of one.
    const double notches = turn / 120.0;
    if ((event->modifiers() & Qt::ShiftModifier) || delta.y() == 0) {
        panBy(-notches * WheelPan); // away from the user is earlier, as a scroll bar goes
    } else {
        const double x = event->position().x();
        const double at = secondsAtX(x);
        const double span = m_end - m_first;
        const double closest = closestSecondsPerPixel * std::max(width(), 1);
        const double zoomed =
            std::clamp(span * std::pow(WheelZoom, notches), std::min(closest, span), fileSeconds());
        // Keeps the time under the pointer in place. One notch closer at x 125 of 500 over 10 to
        // 20 s: the time is 12.5 s, the span becomes 8 s and starts at 10.5 s.
        const double first = at - x / std::max(width(), 1) * zoomed;
        setSpan(first, first + zoomed);
    }
    event->accept();
}

bool LevelStrip::eventFilter(QObject* watched, QEvent* event)
{
    const bool onLine = watched == &m_line || watched->parent() == &m_line;
    if (onLine &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Events of the thumb come in its own coordinates and are brought to the bar's, which
        // edgeNear expects.
        const int x =
            watched == &m_line ? at.x() : static_cast<QWidget*>(watched)->mapToParent(at).x();
        // An edge taken is the bar's press no more: it neither seeks nor moves the thumb.
        if (pointerAt(event->type(), mouse->button(), x, true))
            return true;
    }
    if (watched == &m_line) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            followLine();
            break;
        // The bar's own repaint serves as the notice. updateOverlay schedules only the strip, so
        // the two do not set each other off.
        case QEvent::Paint: // the thumb or the mark changed
            updateOverlay();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LevelStrip::followLine()
{
    // The bar's coordinates are used as they are, which holds when both widgets have the same
    // parent.
    setGeometry(m_line.x(), m_line.y() + m_line.height(), m_line.width(),
                m_levelsHeight + RulerHeight);
}

qsizetype LevelStrip::frameAt(double seconds) const
{
    // With frames of 0.5 s and a lead of 0.25 s, 1 s falls in frame 2, since 1.25 / 0.5 is 2.5.
    return qsizetype(std::floor((seconds + m_leadSeconds) / m_frameSeconds));
}

LevelStrip::Drawn LevelStrip::wanted() const
{
    const int columns = std::max(width(), 1);
    const bool waveform = wantsWaveform() && m_waveFirst == m_first && m_waveEnd == m_end &&
                          m_wave.size() == size_t(columns);
    // The values must keep the order of Drawn's members: two numbers of the same type would swap
    // without an error.
    return {m_levels ? m_levels->framesLevelled() : 0,
            m_first,
            m_end,
            columns,
            m_levelsHeight,
            waveform};
}

void LevelStrip::drawColumns()
{
    // Set before anything is drawn, as the steps below read the width and the choice of waveform
    // from it.
    m_drawn = wanted();
    // Kept while its size is: a tall strip's image is large to make anew.
    const QSize size(m_drawn.width, m_levelsHeight + RulerHeight);
    if (m_columns.size() != size)
        m_columns = QImage(size, QImage::Format_RGB32);
    // The image is reused, so the former picture has to be wiped.
    m_columns.fill(Qt::black);
    QPainter painter(&m_columns);
    drawRuler(painter);
    // Set after the ruler is drawn, so that the columns cannot reach into it.
    painter.setClipRect(QRect(0, 0, m_drawn.width, m_levelsHeight));
    // Until a waveform for this span and width has come, the levels stand in, neighbouring columns
    // repeating a frame.
    if (m_drawn.waveform)
        drawWaveform(painter);
    else if (m_levels && m_frameSeconds > 0 && m_end > m_first) {
        // Must precede drawLevels, which takes its summaries from m_blocks.
        m_blocks->catchUp();
        drawLevels(painter, m_drawn.width);
    }
}

void LevelStrip::drawLevels(QPainter& painter, int columns) const
{
    const qsizetype frames = m_levels->frameCount();
    const qsizetype levelled = m_levels->framesLevelled();
    for (int x = 0; x < columns; ++x) {
        const qsizetype first = std::max<qsizetype>(0, frameAt(secondsAtX(x)));
        if (first >= frames)
            break;
        // Every frame that sounds within the column, and at least the one under its left edge.
        const double right = (secondsAtX(x + 1) + m_leadSeconds) / m_frameSeconds;
        // With frames of 0.5 s, no lead and 2 s a pixel, column 3 covers 6 to 8 s and sums up
        // frames 12 to 15. Where a column is narrower than a frame, first + 1 keeps the range from
        // being empty.
        const qsizetype end = std::min(frames, std::max(first + 1, qsizetype(std::ceil(right))));
        // The column's first frame alone decides whether it is grey.
        if (first >= levelled) {
            painter.fillRect(QRect(x, 0, 1, m_levelsHeight), NotYetKnown);
            continue;
        }
        const FrameLevels::Summary column = m_blocks->summary(first, end);
        if (column.loudestDb < silenceDb)
            continue;
        const int loudest = std::max(heightOf(column.loudestDb, m_levelsHeight), 1);
        // The mean may not pass the loudest, or the upper part would get a negative height. In 24
        // pixels, -15 dB and -30 dB give 18 and 12: 6 pixels of peak above 12 of mean.
        const int typical = std::min(heightOf(column.meanDb, m_levelsHeight), loudest);
        painter.fillRect(QRect(x, m_levelsHeight - loudest, 1, loudest - typical), LevelPeakGreen);
        painter.fillRect(QRect(x, m_levelsHeight - typical, 1, typical), ClockGreen);
    }
}

void LevelStrip::drawWaveform(QPainter& painter) const
{
    const double middle = (m_levelsHeight - 1) / 2.0;
    for (int x = 0; x < int(m_wave.size()); ++x) {
        const WaveformColumn& column = m_wave[size_t(x)];
        // The middle of 24 pixels is 11.5, so 1 lands on row 0 and -1 on row 23. Samples beyond
        // full scale stop at the edges.
        const int top = int(std::lround(middle - std::clamp(column.high, -1.0f, 1.0f) * middle));
        const int bottom = int(std::lround(middle - std::clamp(column.low, -1.0f, 1.0f) * middle));
        // At least one pixel, so that silence shows as a line.
        painter.fillRect(QRect(x, top, 1, std::max(bottom - top + 1, 1)), ClockGreen);
    }
}

RulerTicks LevelStrip::ruler() const
{
    const QFontMetrics metrics(rulerFont(font()));
    return rulerTicks(m_first, m_end, width(),
                      [&](const QString& text) { return metrics.horizontalAdvance(text); });
}

void LevelStrip::drawRuler(QPainter& painter) const
{
    painter.fillRect(QRect(0, m_levelsHeight, width(), RulerHeight),
                     palette().color(QPalette::Window));
    if (m_end <= m_first)
        return;
    painter.setFont(rulerFont(font()));
    painter.setPen(palette().color(QPalette::WindowText));
    for (const RulerTick& tick : ruler().ticks) {
        const int x = xOfSeconds(tick.seconds);
        painter.drawLine(x, m_levelsHeight, x, m_levelsHeight + 3);
        painter.drawText(QRect(x + 2, m_levelsHeight + 1, width(), RulerHeight - 1),
                         Qt::AlignLeft | Qt::AlignVCenter, tick.label);
    }
}

void LevelStrip::drawPointerTime(QPainter& painter) const
{
    // -1 means that the pointer is not over the strip.
    if (m_pointerX < 0 || m_end <= m_first)
        return;
    // The time under the pointer, over the labels, in the clock's colours.
    painter.setFont(rulerFont(font()));
    const QString under = clockText(std::llround(secondsAtX(m_pointerX) * 100));
    const int boxWidth = painter.fontMetrics().horizontalAdvance(under) + 4;
    // Centred on the pointer but kept inside: a box of 40 pixels at x 5 starts at 0, not -15. The
    // inner maximum keeps the bounds ordered on a strip narrower than the box.
    const QRect box(std::clamp(m_pointerX - boxWidth / 2, 0, std::max(width() - boxWidth, 0)),
                    m_levelsHeight, boxWidth, RulerHeight);
    painter.fillRect(box, Qt::black);
    painter.setPen(ClockGreen);
    painter.drawText(box, Qt::AlignCenter, under);
}

LevelStrip::Overlay LevelStrip::overlay() const
{
    Overlay shown;
    if (m_mark)
        shown.mark = {xOfSeconds(m_mark->first), xOfSeconds(m_mark->second)};
    if (m_line.Length() > 0)
        shown.thumbX = xOfSeconds(m_line.Value() / m_unitsPerSecond);
    return shown;
}

void LevelStrip::updateOverlay()
{
    // While a file plays only the thumb moves: its old and new columns are all that change.
    const Overlay now = overlay();
    if (now.mark == m_overlay.mark) {
        for (const std::optional<int>& x : {m_overlay.thumbX, now.thumbX})
            if (x && now.thumbX != m_overlay.thumbX)
                update(QRect(*x, 0, 1, m_levelsHeight));
    } else {
        // The wash between the edges changes with them, so the whole levels part is repainted.
        update(QRect(0, 0, width(), m_levelsHeight));
    }
    m_overlay = now;
}

void LevelStrip::drawRemoved(QPainter& painter) const
{
    for (const auto& [first, end] : m_removed) {
        const int left = xOfSeconds(first);
        // A range thinner than a pixel still shows as one column.
        const int right = std::max(xOfSeconds(end), left + 1);
        if (right < 0 || left >= width())
            continue;
        const QRect band(left, 0, right - left, m_levelsHeight);
        painter.fillRect(band, RemovedShade);
        painter.fillRect(band, QBrush(RemovedHatch, Qt::BDiagPattern));
    }
}

void LevelStrip::drawMark(QPainter& painter)
{
    // Records what goes on screen now, so that updateOverlay knows which thumb column to clear.
    m_overlay = overlay();
    if (m_overlay.mark) {
        const auto [left, right] = *m_overlay.mark;
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.fillRect(QRect(left, 0, std::max(right - left, 1), m_levelsHeight), MarkBackground);
        // Left on, the adding mode would blend the edge and thumb lines with the colours beneath
        // them.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(ClipMarkBlue);
        painter.drawLine(left, 0, left, m_levelsHeight - 1);
        painter.drawLine(right, 0, right, m_levelsHeight - 1);
        if (m_brightEdge != BrightEdge::None) {
            const int x = m_brightEdge == BrightEdge::Left ? left : right;
            painter.fillRect(QRect(x - 1, 0, 3, m_levelsHeight), ActiveEdge);
        }
    }
    if (m_overlay.thumbX) {
        painter.setPen(PositionLine);
        painter.drawLine(*m_overlay.thumbX, 0, *m_overlay.thumbX, m_levelsHeight - 1);
    }
}

void LevelStrip::paintEvent(QPaintEvent*)
{
    if (!(wanted() == m_drawn))
        drawColumns();
    QPainter painter(this);
    painter.drawImage(0, 0, m_columns);
    painter.setClipRect(QRect(0, 0, width(), m_levelsHeight));
    drawRemoved(painter);
    drawMark(painter);
    // The pointer's time lies in the ruler, outside the clip that keeps the overlay to the levels.
    painter.setClipping(false);
    drawPointerTime(painter);
}

LevelStrip::BrightEdge LevelStrip::edgeNear(int x, bool onLine) const
{
    // An edge can be taken only while one is drawn bright.
    if (m_brightEdge == BrightEdge::None || !m_mark)
        return BrightEdge::None;
    const auto xOf = [&](double seconds) {
        // The bar and the strip each place times in their own mapping, so the same edge can lie at
        // different pixels on them.
        return onLine ? m_line.pixelOf(float(seconds * m_unitsPerSecond)) : xOfSeconds(seconds);
    };
    const int toLeft = std::abs(x - xOf(m_mark->first));
    const int toRight = std::abs(x - xOf(m_mark->second));
    if (std::min(toLeft, toRight) > GripPixels)
        return BrightEdge::None;
    // Equal distances go to the left edge.
    return toRight < toLeft ? BrightEdge::Right : BrightEdge::Left;
}

float LevelStrip::valueAtX(int x) const
{
    const float value = float(secondsAtX(x) * m_unitsPerSecond);
    // A drag can carry the pointer beyond the strip, so the value is held within the file.
    return std::clamp(value, 0.0f, std::max(m_line.Length(), 0.0f));
}

bool LevelStrip::pointerAt(QEvent::Type type, Qt::MouseButton button, int x, bool onLine)
{
    if (type == QEvent::MouseButtonPress) {
        // Each press decides anew; on false the caller goes on with its ordinary handling.
        m_held = button == Qt::LeftButton ? edgeNear(x, onLine) : BrightEdge::None;
        if (m_held == BrightEdge::None)
            return false;
        m_pressX = x;
        emit edgeTaken(m_held);
        return true;
    }
    if (m_held == BrightEdge::None)
        return false;
    // The edge goes as far as the pointer, wherever on the edge the press was.
    const double unitsPerPixel = onLine
                                     ? double(m_line.valueOfPixel(1000)) / 1000
                                     : (m_end - m_first) / std::max(width(), 1) * m_unitsPerSecond;
    // The distance is counted from the press, not from the last move, so a receiver must not add
    // these up. A release reports its final distance before the edge is let go.
    emit edgeDragged(m_held, float((x - m_pressX) * unitsPerPixel));
    if (type == QEvent::MouseButtonRelease) {
        m_held = BrightEdge::None;
        m_pressX = -1;
    }
    return true;
}

void LevelStrip::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (pointerAt(event->type(), event->button(), x, false))
        return;
    m_ranging = false;
    // Only a left press on a file with a length can start a seek or a range; -1 makes the move and
    // release handlers pass over the others.
    m_pressX = event->button() == Qt::LeftButton && fileSeconds() > 0 ? x : -1;
    if (m_pressX < 0)
        QWidget::mousePressEvent(event);
}

void LevelStrip::mouseMoveEvent(QMouseEvent* event)
{
    m_pointerX = event->position().toPoint().x();
    update();
    if (pointerAt(event->type(), event->button(), m_pointerX, false) || m_pressX < 0 ||
        !(event->buttons() & Qt::LeftButton))
        return;
    // Once beyond a click it stays a range, even if the pointer comes back near the press.
    m_ranging = m_ranging || std::abs(m_pointerX - m_pressX) > ClickPixels;
    if (m_ranging)
        emit rangeDragged(valueAtX(m_pressX), valueAtX(m_pointerX));
}

void LevelStrip::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (pointerAt(event->type(), event->button(), x, false) || m_pressX < 0 ||
        event->button() != Qt::LeftButton)
        return;
    // The distance is tested again because a release may come without a move before it.
    if (m_ranging || std::abs(x - m_pressX) > ClickPixels)
        emit rangeDragged(valueAtX(m_pressX), valueAtX(x));
    else
        m_line.ScrollTo(valueAtX(m_pressX));
    m_pressX = -1;
    m_ranging = false;
}

void LevelStrip::leaveEvent(QEvent* event)
{
    m_pointerX = -1;
    update();
    QWidget::leaveEvent(event);
}
