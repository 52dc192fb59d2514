#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CustomControl;
class PropertyBag;

// A horizontal slider with a bitmap thumb and a blue clip mark. The owner picks the range,
// Length, in any unit; the thumb's place and the clip mark come back in that unit. The
// user presses on the bar or drags the thumb; Scroll tells the owner when the button is
// let go; a press or a drag on the bar puts the thumb under the pointer. While StartClipMark is
// on, the clip mark stretches from where it was started to the thumb; an owner that keeps the
// mark itself shows it with setClipMark instead. With the focus, the arrow keys move the thumb a
// step (Page Up and Page Down ten steps, Home and End to either end) and tell the owner through
// Scroll, as a press would.
class SeekLine : public QWidget
{
    Q_OBJECT

public:
    explicit SeekLine(QWidget* parent = nullptr);

    // Puts the thumb's left edge at the value, unclamped, and stretches a following mark.
    void SeekTo(float value);

    int PictureId() const { return m_pictureId; }
    void setPictureId(int id);
    float Length() const { return m_length; }
    void setLength(float length);
    // A new length for what the line already shows: the thumb and the mark keep their values,
    // and so move on screen, where setLength keeps them where they are on screen.
    void setLengthKeepingValues(float length);
    float Value() const;
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    bool StartClipMark() const { return m_startClipMark; }
    void setStartClipMark(bool start);
    bool ClipMarkVisible() const { return m_markVisible; }
    void setClipMarkVisible(bool visible);
    float ClipMarkLeft() const { return m_markLeft; }
    // Shows the mark from left over width, kept by the owner: it follows the thumb no more.
    void setClipMark(float left, float width);
    // While the user holds the thumb or the bar, which an owner moving the thumb leaves alone.
    bool isHeld() const { return m_held; }
    // The mark's length without the part that reaches under the thumb near the end.
    float ClipMarkWidth() const;
    // Spans of the line, from and to in its units, shown as grey bands under the mark: the ranges
    // the owner will leave out.
    void setBands(std::vector<std::pair<float, float>> bands);

    // The units an arrow key moves the thumb; a hundredth of Length unless set.
    float KeyStep() const;
    void setKeyStep(float units) { m_keyStep = units; }
    // How assistive technology reads a value; the number itself unless set.
    QString ValueText(float value) const;
    void setValueText(std::function<QString(float)> text) { m_valueText = std::move(text); }
    // Where a value lies on the line, in pixels from its left edge, as the thumb's left edge and
    // the mark are placed.
    int pixelOf(float value) const;
    // The value at pixel x, the inverse of pixelOf.
    float valueOfPixel(int x) const;
    // The part of the line that a view of it shows, bracketed along the bar's foot; none clears.
    void setShownSpan(float first, float end);
    void clearShownSpan();
    // Moves the thumb to the value, kept within 0..Length, and tells the owner through Scroll.
    void ScrollTo(float value);

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

signals:
    void Scroll();
    void lengthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    float scaleRight() const;
    float unitsPerPixel() const;
    float thumbWidthUnits() const;
    float endAllowance() const;
    int pixelsOf(float units) const;
    int controlWidth() const;
    void rescale(float newRight);
    bool layoutPending() const;
    void catchUpWithSize();
    void layOut();
    void placeThumb();
    void grabThumb(float x);
    void dragThumb(short button, float x);
    void seekUnderPointer(QMouseEvent* event);
    void letGo();
    // The mark's edges on screen, to repaint only when they move.
    std::pair<int, int> markPixels() const;

    CustomControl* m_thumb;
    int m_pictureId = 0;
    float m_length = 0;
    std::optional<float> m_scaleRight; // none while the control still measures in twips
    float m_thumbLeft = 0;
    quint32 m_backColor = 0;
    bool m_startClipMark = false;
    bool m_markVisible = false;
    float m_markLeft = 0;
    float m_markWidth = 0;
    float m_grabOffset = 0;
    float m_lastDragX = 0;
    bool m_held = false;
    QString m_announcedValue;
    int m_barTop = 0;
    QSize m_laidOutSize;
    std::optional<float> m_keyStep;
    std::function<QString(float)> m_valueText;
    std::optional<std::pair<float, float>> m_shownSpan;
    std::vector<std::pair<float, float>> m_bands;
};
