#pragma once

#include <QWidget>
#include <optional>

class PropertyBag;
class QPainter;
class QTimer;

// A plain horizontal progress bar: a filled rectangle that grows from the left edge. The
// owner sets the scale with Min and Max and writes Value, the filled width in scale units.
// Until a scale is set the control measures in twips.
class ProgressBar : public QWidget
{
    Q_OBJECT

public:
    enum Border
    {
        NoBorder = 0,
        FixedSingle = 1,
    };

    explicit ProgressBar(QWidget* parent = nullptr);

    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    float Min() const;
    void setMin(float min);
    float Max() const;
    // Writing 0 is ignored.
    void setMax(float max);
    float Value() const { return m_value; }
    // Ends a wait shown by setWorking.
    void setValue(float value);
    // Shows that a job works though it cannot tell how far it has come: a block runs to and fro
    // until the next value.
    void setWorking();
    bool isWorking() const;
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour);

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    // How much of the inner width the filled part covers, 0 to 1 (a value past the end of
    // the scale fills the whole bar).
    double filledFraction() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect innerRect() const;
    void paintWorking(QPainter& painter, const QRect& inside);
    float span() const;
    void setScale(float min, float max);

    struct Scale
    {
        float min;
        float max;
    };

    QTimer* m_working = nullptr; // runs while the bar shows a wait
    int m_workingStep = 0;
    int m_borderStyle = FixedSingle;
    std::optional<Scale> m_scale; // none while the control measures in twips
    float m_value = 0;
    quint32 m_backColor;
    quint32 m_foreColor;
};
