#include "controls/CustomControl.h"

#include "controls/ControlAccessibility.h"
#include "controls/MouseArguments.h"
#include "controls/PointerTakeover.h"
#include "controls/PropertyBag.h"
#include "resources/Skin.h"
#include "resources/SkinCatalog.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int HoverPollMs = 20;
const QString PictureIdKey = QStringLiteral("PictureID");
} // namespace

CustomControl::CustomControl(QWidget* parent) : QWidget(parent)
{
    installControlAccessibility();
    setMouseTracking(true);
    m_hoverTimer.setInterval(HoverPollMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CustomControl::checkPointerStillOver);
    ShowLook(0, LookUp);
    fitToBitmap();
}

void CustomControl::setPictureId(int id)
{
    m_pictureId = id;
    ShowLook(id, LookUp);
    fitToBitmap();
}

void CustomControl::ReadProperties(const PropertyBag& bag)
{
    setPictureId(bag.read(PictureIdKey, 0).toInt());
}

void CustomControl::WriteProperties(PropertyBag& bag) const
{
    bag.write(PictureIdKey, m_pictureId, 0);
}

QSize CustomControl::sizeHint() const
{
    return m_bitmap.size();
}

void CustomControl::ShowLook(int id, int look)
{
    const QString name = skinBitmapName(id, look);
    QImage bitmap = loadSkinBitmap(name);
    // A family the skin does not carry (the tab) keeps whatever is on show.
    if (bitmap.isNull())
        return;
    m_bitmap = bitmap;
    ApplyMask(skinMaskName(id));
    composeShownImage();
    update();
}

void CustomControl::ApplyMask(const QString& name)
{
    // Once a family without a mask has been shown the control stays opaque; the mask is
    // still taken but has no effect then.
    if (name.isEmpty())
        m_opaque = true;
    else
        m_mask = loadSkinBitmap(name);
}

void CustomControl::composeShownImage()
{
    if (m_opaque || m_mask.isNull()) {
        m_shown = m_bitmap;
        return;
    }
    // Exactly black mask pixels are see-through; every other colour is solid.
    m_shown = m_bitmap.convertToFormat(QImage::Format_ARGB32);
    const int width = qMin(m_shown.width(), m_mask.width());
    const int height = qMin(m_shown.height(), m_mask.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((m_mask.pixel(x, y) & 0x00ffffffu) == 0)
                m_shown.setPixel(x, y, 0);
        }
    }
}

void CustomControl::fitToBitmap()
{
    setFixedSize(m_bitmap.size());
}

void CustomControl::CaptureHoverRect()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_hoverRect = QRect(origin, size());
}

void CustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_shown);
}

void CustomControl::startHover()
{
    m_hoverTimer.start();
    CaptureHoverRect();
}

void CustomControl::showPressedLook()
{
    if (m_pressed)
        return;
    // A press that comes without a move first (the control appeared under the pointer)
    // still needs the poll that brings the normal look back once the pointer is gone.
    if (!m_hoverTimer.isActive())
        startHover();
    ShowLook(m_pictureId, LookDown);
    m_pressed = true;
}

void CustomControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_hoverTimer.isActive()) {
        startHover();
        ShowLook(m_pictureId, LookOver);
    }
    const QPointF at = event->position();
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), float(at.x()),
                   float(at.y()));
}

void CustomControl::mousePressEvent(QMouseEvent* event)
{
    showPressedLook();
    m_clickArmed = event->button() == Qt::LeftButton;
    const QPointF at = event->position();
    QPointer<CustomControl> alive(this);
    const bool pointerTaken = handlerTookThePointer([&] {
        emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                       float(at.y()));
    });
    if (alive && pointerTaken)
        endTakenPress();
}

void CustomControl::endTakenPress()
{
    // The owner opened a menu or a dialog: its release will not come here.
    ShowLook(m_pictureId, LookOver);
    m_pressed = false;
    m_clickArmed = false;
}

void CustomControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click reports the double click instead of a press and
    // is followed by no click of its own.
    showPressedLook();
    m_clickArmed = false;
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void CustomControl::mouseReleaseEvent(QMouseEvent* event)
{
    ShowLook(m_pictureId, LookOver);
    m_pressed = false;
    const bool click = m_clickArmed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_clickArmed = false;
    const QPointF at = event->position();
    QPointer<CustomControl> alive(this);
    emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                 float(at.y()));
    if (alive && click)
        emit Click();
}

void CustomControl::checkPointerStillOver()
{
    const QPoint pointer = QCursor::pos();
    if (m_hoverRect.contains(pointer) || m_pressed)
        return;
    ShowLook(m_pictureId, LookUp);
    m_hoverTimer.stop();
}
