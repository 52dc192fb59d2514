#pragma once

#include "controls/RulerTicks.h"
#include "mp3/FrameLevelBlocks.h"
#include "mp3/Waveform.h"

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FrameLevels;
class SeekLine;

// The loudness of a file under the seek bar, as wide as the bar, over a span of the file that
// zooms from the whole file down to about a millisecond a pixel, with a time ruler below it.
// Each column shows, on a scale from -60 dBFS (nothing) to 0 dBFS (the full height), the loudest
// frame under it and, brighter, the mean of its frames' levels; it is empty only when all its
// frames are below -50 dBFS. Levels not yet made are drawn grey. Closer than a frame a pixel, it
// shows the waveform its owner hands it, each column the lowest and highest sample under it.
// The cut mark its owner gives it, the ranges to remove (hatched) and the bar's thumb are drawn
// over it in the strip's own mapping; the bar shows the span as a bracket. The wheel zooms around
// the pointer, Shift+wheel pans; while following, the span turns page by page to keep the play
// position in view. A click seeks the bar, a drag tells of the range it covers, and a press on an
// edge of the mark, here or on the bar, takes it.
class LevelStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 24; // the levels' part, above the ruler, at its least
    static constexpr int RulerHeight = 13;
    static constexpr float bottomDb = -60;
    static constexpr float silenceDb = -50;
    // The closest zoom, in seconds a pixel.
    static constexpr double closestSecondsPerPixel = 0.001;

    // Follows line: under it, as wide as it.
    explicit LevelStrip(SeekLine& line, QWidget* parent = nullptr);

    // The levels to show, frame k's audio starting k * frameSeconds - leadSeconds into the file
    // (at 0 when that is less); null shows an empty strip.
    void setLevels(std::shared_ptr<const FrameLevels> levels, double frameSeconds,
                   double leadSeconds);
    // The levels' part in pixels, StripHeight at least: a taller window gives it its height.
    void setLevelsHeight(int height);
    int levelsHeight() const { return m_levelsHeight; }
    // The line's units in a second of the file: 1 while it counts seconds.
    void setUnitsPerSecond(double units);
    // More frames have levels than when last drawn.
    void levelsGrew();
    // A span of the file in seconds: from first up to end.
    using Seconds = std::pair<double, double>;
    // The cut mark to draw; none hides it.
    void setMark(std::optional<Seconds> mark);
    const std::optional<Seconds>& mark() const { return m_mark; }
    // The ranges to remove, drawn hatched.
    void setRemovedRanges(std::vector<Seconds> ranges);
    // Which edge of the cut mark is drawn brighter: the one the keys move.
    enum class BrightEdge
    {
        None,
        Left,
        Right,
    };
    void setBrightEdge(BrightEdge edge);
    BrightEdge brightEdge() const { return m_brightEdge; }
    // How near an edge a press must be to take hold of it.
    static constexpr int GripPixels = 3;
    // How far the pointer may move between a press and its release for a click that seeks.
    static constexpr int ClickPixels = 3;

    // The span shown, in seconds of the file.
    double firstSeconds() const { return m_first; }
    double endSeconds() const { return m_end; }
    double fileSeconds() const;
    // Where a time lies on the strip, and the time at x (a pixel's left edge).
    int xOfSeconds(double seconds) const;
    double secondsAtX(double x) const;
    // Closer than a frame a pixel: the columns are the waveform's.
    bool wantsWaveform() const;
    // The waveform of the span [first, end) in one column a pixel; kept only while that span is
    // the one shown at this width.
    void setWaveform(double first, double end, std::vector<WaveformColumn> columns);

    // Zooms by factor (below 1 closer) keeping the time at seconds where it is, or centred when
    // it is out of view.
    void zoomAround(double seconds, double factor);
    void showWholeFile();
    // Moves the span by a fraction of its width, later when positive.
    void panBy(double fraction);
    // While following, turns the page when the play position leaves the span.
    void showPlayPosition(double seconds);
    void resumeFollowing() { m_following = true; }
    // The ruler's labelled ticks over the span shown.
    RulerTicks ruler() const;
    bool isFollowing() const { return m_following; }

signals:
    // A press within GripPixels of an edge of a fixed mark, on the strip or on the bar above it,
    // takes that edge without moving it; every move after it, until the release, tells how far
    // the pointer has gone since the press, in the line's units at the zoom of where it was
    // pressed.
    void edgeTaken(LevelStrip::BrightEdge edge);
    void edgeDragged(LevelStrip::BrightEdge edge, float byUnits);
    // A drag across the strip beyond ClickPixels, from the press to where the pointer is, in the
    // line's units; a shorter one seeks the line to where it was pressed.
    void rangeDragged(float from, float to);
    // After every zoom and pan, and when the file's length changes the span.
    void spanChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drawn
    {
        qsizetype frames = -1;
        double first = 0;
        double end = 0;
        int width = 0;
        int height = 0;
        bool waveform = false;
        bool operator==(const Drawn&) const = default;
    };
    Drawn wanted() const;
    void followLine();
    // Keeps the span within the file, and tells of a change.
    void setSpan(double first, double end);
    void drawColumns();
    void drawLevels(QPainter& painter, int columns) const;
    void drawWaveform(QPainter& painter) const;
    void drawRuler(QPainter& painter) const;
    void drawPointerTime(QPainter& painter) const;
    // What is drawn over the levels: the mark's edges and the thumb, in pixels.
    struct Overlay
    {
        std::optional<std::pair<int, int>> mark;
        std::optional<int> thumbX;
    };
    Overlay overlay() const;
    // Repaints what of the overlay changed since it was drawn.
    void updateOverlay();
    void drawMark(QPainter& painter);
    void drawRemoved(QPainter& painter) const;
    qsizetype frameAt(double seconds) const;
    // A press, move or release of the pointer at x on the strip, or on the bar (onLine): true
    // when it took hold of an edge, or carries one.
    bool pointerAt(QEvent::Type type, Qt::MouseButton button, int x, bool onLine);
    // The edge of a fixed mark within GripPixels of x, the nearer of two.
    BrightEdge edgeNear(int x, bool onLine) const;
    // The line's value at x on the strip, within the file.
    float valueAtX(int x) const;

    SeekLine& m_line;
    std::shared_ptr<const FrameLevels> m_levels;
    // The same levels summed up by blocks, so that a column of a long file costs little.
    std::optional<FrameLevelBlocks> m_blocks;
    int m_levelsHeight = StripHeight;
    double m_frameSeconds = 0;
    double m_leadSeconds = 0;
    double m_unitsPerSecond = 1;
    double m_first = 0;
    double m_end = 0;
    bool m_whole = true; // the span is the whole file, whatever its length
    bool m_following = true;
    double m_waveFirst = 0;
    double m_waveEnd = 0;
    std::vector<WaveformColumn> m_wave;
    QImage
        m_columns; // the levels and the ruler, without the mark, the thumb and the pointer's time
    Overlay m_overlay; // as last drawn
    Drawn m_drawn;
    std::optional<Seconds> m_mark;
    std::vector<Seconds> m_removed;
    BrightEdge m_brightEdge = BrightEdge::None;
    BrightEdge m_held = BrightEdge::None; // the edge a press took hold of
    int m_pressX = -1;                    // of the press that holds an edge or may drag a range
    bool m_ranging = false;               // the press on the strip moved beyond a click
    int m_pointerX = -1;                  // while the pointer is over the strip
};
