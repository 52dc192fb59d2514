#pragma once

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

class PropertyBag;

// Shows one bitmap of the skin, picked by a picture number, and sizes itself to it. It
// shows the family's hover look while the pointer is over it and the pressed look while a
// mouse button is held down on it; a family's mask makes parts of it see-through. Mouse
// events are passed on to the owner.
class CustomControl : public QWidget
{
    Q_OBJECT

public:
    explicit CustomControl(QWidget* parent = nullptr);

    int PictureId() const { return m_pictureId; }
    // Shows the normal look of the family and takes its size; a number that names no
    // family the skin carries is stored and changes nothing on screen.
    void setPictureId(int id);

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowLook(int id, int look);
    void ApplyMask(const QString& name);
    void CaptureHoverRect();
    void startHover();
    void showPressedLook();
    void endTakenPress();
    void checkPointerStillOver();
    void fitToBitmap();
    void composeShownImage();

    int m_pictureId = 0;
    QImage m_bitmap;
    QImage m_mask;
    QImage m_shown; // the bitmap with the see-through parts cleared
    bool m_opaque = false;
    bool m_pressed = false;
    bool m_clickArmed = false;
    QRect m_hoverRect; // screen pixels, taken when a hover starts
    QTimer m_hoverTimer{this};
};
