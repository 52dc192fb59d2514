/*
 * Creates the panels' controls with one pattern: construct under the given Qt parent, set the
 * object name, then the geometry and look. The parent owns the result, so callers keep plain
 * pointers and must not outlive it with them. Positions are absolute within the parent, and no
 * layout is involved.
 */
#include "panels/PanelWidgets.h"

#include "controls/Colors.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace panel {

QWidget* makePanel(QWidget* area, const char* name, quint32 colour)
{
    auto* panel = new QWidget(area);
    panel->setObjectName(name);
    // The size is copied once from the area, so the area needs its final size before the panel is
    // built; nothing here follows a later resize.
    panel->setGeometry(area->rect());
    // A plain child widget does not paint its own background by default; without this the palette
    // colour set below would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colorFromNumber(colour));
    panel->setPalette(palette);
    return panel;
}

MorphButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry, quint32 colour)
{
    auto* button = new MorphButton(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setBackColor(colour);
    button->setGeometry(geometry);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QRadioButton* makeOption(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry)
{
    auto* option = new QRadioButton(text, parent);
    option->setObjectName(name);
    option->setGeometry(geometry);
    return option;
}

ProgressBar* makeProgressBar(QWidget* parent, const char* name, const QString& accessibleName,
                             const QRect& geometry)
{
    auto* bar = new ProgressBar(parent);
    bar->setObjectName(name);
    bar->setAccessibleName(accessibleName);
    bar->setGeometry(geometry);
    // An explicit hide keeps the bar invisible even when its parent is shown, so whoever starts
    // the work must show it.
    bar->hide();
    return bar;
}

QLineEdit* makeField(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                     const QColor* background)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setGeometry(geometry);
    if (background) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, *background);
        palette.setColor(QPalette::Disabled, QPalette::Base, *background);
        // Changes the text of the disabled state only, to a dark grey that stays readable on the
        // given background; an enabled field keeps its normal text colour.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
        field->setPalette(palette);
    }
    return field;
}

} // namespace panel
