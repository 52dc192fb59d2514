#pragma once

#include <QPushButton>

// The window's push button: a caption on a gradient face derived from its background
// colour, with hover and pressed looks. Its pressed state, value, can be cleared by the
// owner; a press reports the mouse button, shift state and position. Keyboard focus,
// Space and Enter work, and the caption is its accessible name.
class MorphButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MorphButton(QWidget* parent = nullptr);
    explicit MorphButton(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    // Whether the button is down (or checked, for a checkable one).
    bool value() const { return isDown() || isChecked(); }
    // Clearing it releases the button: a press in progress then ends without a click.
    void setValue(bool pressed);

signals:
    void Click();
    void MouseDown(short Button, short Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    quint32 m_backColor;
};
