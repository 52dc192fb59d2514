/*
 * Paints a push button's face and caption itself and turns Qt input into the owner's Click and
 * MouseDown signals. Mouse, Space and plain Enter end in the base class's clicked signal, which
 * the constructor forwards as Click. Setters and the base class change state and ask for a
 * repaint; paintEvent then gathers that state afresh and hands it to the drawing helpers.
 */
#include "controls/MorphButton.h"

#include "controls/ButtonFace.h"
#include "controls/Colors.h"
#include "controls/MouseArguments.h"
#include "controls/PointerTakeover.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

MorphButton::MorphButton(QWidget* parent) : MorphButton(QString(), parent) {}

MorphButton::MorphButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_backColor(SystemColor::ButtonFace)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &MorphButton::Click);
}

void MorphButton::setBackColor(quint32 colour)
{
    if (colour == m_backColor)
        return;
    m_backColor = colour;
    update();
}

void MorphButton::setValue(bool pressed)
{
    if (isCheckable())
        setChecked(pressed);
    setDown(pressed);
}

void MorphButton::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first: it puts the button down for a left press and ignores the event
    // for others, so accept() has to follow it.
    QPushButton::mousePressEvent(event);
    // Every button's press is reported, not only the left one's.
    event->accept();
    const QPointF at = event->position();
    // The owner's handler may delete the button, so this guard is checked before setDown touches
    // it.
    QPointer<MorphButton> alive(this);
    const bool pointerTaken = handlerTookThePointer([&] {
        emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                       float(at.y()));
    });
    // A menu or dialog opened on the press gets its release; the button must not stay down.
    if (alive && pointerTaken)
        setDown(false);
}

void MorphButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void MorphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ButtonFaceState state;
    state.base = colorFromNumber(m_backColor, palette());
    // A disabled button under the pointer gets no hover look.
    state.hovered = underMouse() && isEnabled();
    state.pressed = isDown() || isChecked();
    state.focused = hasFocus();
    state.enabled = isEnabled();
    paintButtonFace(painter, rect(), state);
    paintButtonCaption(painter, rect(), state, text(), font());
}
