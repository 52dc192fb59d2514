#pragma once

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

class FrameLevels;
class SeekLine;

// The loudness of a file along the seek bar it lies under, as wide as the bar and placed by its
// unit mapping: one column per pixel, as high as the loudest frame under it on a scale from
// -60 dBFS (nothing) to 0 dBFS (the full height). A silence of 0.3 s or more at -50 dBFS or
// quieter shows as a gap of at least one pixel, however loud the rest of its column. The bar's
// cut mark and thumb are drawn over it and follow the bar as it changes. It fills in as the
// levels arrive.
class LevelStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 24;
    static constexpr float bottomDb = -60;
    static constexpr float silenceDb = -50;
    static constexpr double shortestGapSeconds = 0.3;

    // Follows line: under it, as wide as it.
    explicit LevelStrip(SeekLine& line, QWidget* parent = nullptr);

    // The levels to show, frame k's audio starting k * frameSeconds - leadSeconds into the file
    // (at 0 when that is less); null shows an empty strip.
    void setLevels(std::shared_ptr<const FrameLevels> levels, double frameSeconds,
                   double leadSeconds);
    // The line's units in a second of the file: 1 while it counts seconds.
    void setUnitsPerSecond(double units);
    // More frames have levels than when last drawn.
    void levelsGrew();
    // Which edge of the bar's cut mark is drawn brighter: the one the keys move.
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

signals:
    // A press near an edge of a mark that has a bright edge, on the strip or on the bar above it,
    // and every move after it, carries that edge to value, in the line's units.
    void edgeDragged(LevelStrip::BrightEdge edge, float value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drawn
    {
        qsizetype frames = -1;
        float length = 0;
        int width = 0;
        bool operator==(const Drawn&) const = default;
    };
    void followLine();
    // Brings the columns up to the levels there are, and draws them.
    void drawColumns();
    // Shows the silence from frame first up to end as a gap when it is long enough.
    void markGap(qsizetype first, qsizetype end);
    int columnOf(qsizetype frame) const;
    double secondsAt(qsizetype frame) const;

    SeekLine& m_line;
    std::shared_ptr<const FrameLevels> m_levels;
    double m_frameSeconds = 0;
    double m_leadSeconds = 0;
    double m_unitsPerSecond = 1;
    // The columns so far: the loudest level under each and whether a silence shows there.
    std::vector<float> m_loudest;
    std::vector<bool> m_gap;
    qsizetype m_silentFrom = -1; // where a silence that goes on to the last frame drawn starts
    QImage m_columns;            // the levels alone, without the mark and the thumb
    Drawn m_drawn;
    BrightEdge m_brightEdge = BrightEdge::None;
    BrightEdge m_held = BrightEdge::None; // the edge a press took hold of
    float valueAt(int x) const;
    // A press, move or release of the pointer at x on the strip or the bar: true when it took
    // hold of an edge, or carries one, which then moves to x.
    bool pointerAt(QEvent::Type type, Qt::MouseButton button, int x);
};
