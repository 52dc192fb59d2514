#pragma once

#include "controls/Colors.h"

#include <QColor>
#include <QRect>
#include <QString>

class MorphButton;
class ProgressBar;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// Small factories for the panels: every control gets its name, geometry and look in one line.
namespace panel {

constexpr quint32 ButtonFace = SystemColor::ButtonFace;
constexpr quint32 WindowColour = SystemColor::Window;
constexpr quint32 White = 0xFFFFFF;
constexpr quint32 LightGreen = 0xC0FFC0;
constexpr quint32 Grey = 0x808080;
constexpr quint32 Green = 0x00FF00;
constexpr quint32 Yellow = 0x00FFFF;

inline const QColor FieldGrey{224, 224, 224}; // the read-only path fields

// A panel filling the task area, with the given background (0x00BBGGRR or a system colour).
QWidget* makePanel(QWidget* area, const char* name, quint32 colour);
MorphButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry, quint32 colour = ButtonFace);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry);
// A progress bar, hidden until a copy runs.
ProgressBar* makeProgressBar(QWidget* parent, const char* name, const QString& accessibleName,
                             const QRect& geometry);
QRadioButton* makeOption(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry);
// A path or number field; no background leaves the standard look.
QLineEdit* makeField(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                     const QColor* background = nullptr);

} // namespace panel
