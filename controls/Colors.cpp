#include "controls/Colors.h"

#include <array>

namespace {

struct SystemEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// By system colour index: scroll bar, desktop, active and inactive caption, menu, window,
// window frame, menu text, window text, caption text, active and inactive border,
// application workspace, highlight, highlighted text, button face, button shadow, grey
// text, button text, inactive caption text, button highlight, 3-D dark shadow, 3-D light,
// tooltip text and tooltip background.
constexpr std::array<SystemEntry, 25> SystemColours = {{
    {QPalette::Active, QPalette::Mid},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Inactive, QPalette::Highlight},
    {QPalette::Active, QPalette::Window},
    {QPalette::Active, QPalette::Base},
    {QPalette::Active, QPalette::Shadow},
    {QPalette::Active, QPalette::WindowText},
    {QPalette::Active, QPalette::Text},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Window},
    {QPalette::Inactive, QPalette::Window},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Active, QPalette::Highlight},
    {QPalette::Active, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Button},
    {QPalette::Active, QPalette::Dark},
    {QPalette::Disabled, QPalette::Text},
    {QPalette::Active, QPalette::ButtonText},
    {QPalette::Inactive, QPalette::HighlightedText},
    {QPalette::Active, QPalette::Light},
    {QPalette::Active, QPalette::Shadow},
    {QPalette::Active, QPalette::Midlight},
    {QPalette::Active, QPalette::ToolTipText},
    {QPalette::Active, QPalette::ToolTipBase},
}};

} // namespace

QColor colorFromNumber(quint32 number, const QPalette& palette)
{
    if (number & SystemColor::Flag) {
        const quint32 index = number & 0xffu;
        if (index >= SystemColours.size())
            return QColor(Qt::black);
        const SystemEntry entry = SystemColours[index];
        return palette.color(entry.group, entry.role);
    }
    return QColor(int(number & 0xff), int((number >> 8) & 0xff), int((number >> 16) & 0xff));
}

quint32 numberFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return rgbNumber(rgb.red(), rgb.green(), rgb.blue());
}

quint32 colorNumberFromVariant(const QVariant& stored)
{
    return quint32(stored.toLongLong());
}
