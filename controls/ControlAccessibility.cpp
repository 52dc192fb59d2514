/*
 * Gives Qt's accessibility layer an adapter for each kind of skinned control, picked by the
 * widget's class. Once installControlAccessibility has registered controlInterface, Qt calls that
 * factory with an object and gets back an adapter, or null for a class it does not serve. The
 * adapters hold no copies of roles, positions or percentages: they ask the widget at each query,
 * so the answers follow the control as it changes.
 */
#include "controls/ControlAccessibility.h"

#include "controls/CustomControl.h"
#include "controls/LevelStrip.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "resources/SkinCatalog.h"

#include <QAccessibleWidget>

namespace {

// Picture families that are buttons to press; the rest are pictures (digits, thumbs).
bool isButtonFamily(int pictureId)
{
    const SkinFamily* family = skinFamily(pictureId);
    // Picture 6 is reported as a picture whatever its family says, and so is a number without a
    // family.
    return family && family->threeLooks && pictureId != 6;
}

class CustomControlAccessible : public QAccessibleWidget
{
public:
    explicit CustomControlAccessible(CustomControl* control) : QAccessibleWidget(control) {}

    // Worked out at each query rather than handed to the base constructor, because setPictureId
    // can turn a picture into a button later.
    QAccessible::Role role() const override
    {
        const auto* control = static_cast<const CustomControl*>(widget());
        return isButtonFamily(control->PictureId()) ? QAccessible::Button : QAccessible::Graphic;
    }
};

// A slider that screen readers read as its owner words the value and that they can set.
class SeekLineAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SeekLineAccessible(SeekLine* line) : QAccessibleWidget(line, QAccessible::Slider) {}

    // The base class does not know of the value interface added here. The cast to that base must
    // come before the conversion to void*, since the second base lies at another address within
    // the object.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return line()->ValueText(line()->Value());
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return double(line()->Value()); }
    void setCurrentValue(const QVariant& value) override { line()->ScrollTo(value.toFloat()); }
    QVariant maximumValue() const override { return double(line()->Length()); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return double(line()->KeyStep()); }

private:
    SeekLine* line() const { return static_cast<SeekLine*>(widget()); }
};

class ProgressBarAccessible : public QAccessibleWidget
{
public:
    explicit ProgressBarAccessible(ProgressBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            const auto* bar = static_cast<const ProgressBar*>(widget());
            // Rounded to whole percents: a fraction of 0.126 reads as 13%.
            return QString::number(qRound(bar->filledFraction() * 100)) + QLatin1Char('%');
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* controlInterface(const QString&, QObject* object)
{
    if (auto* control = qobject_cast<CustomControl*>(object))
        return new CustomControlAccessible(control);
    if (auto* line = qobject_cast<SeekLine*>(object))
        return new SeekLineAccessible(line);
    if (auto* bar = qobject_cast<ProgressBar*>(object))
        return new ProgressBarAccessible(bar);
    // A picture of the sound, read by its name.
    if (auto* strip = qobject_cast<LevelStrip*>(object))
        return new QAccessibleWidget(strip, QAccessible::Graphic);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    // The initialiser of a local static runs once, so later constructors pay only for a check.
    static const bool installed = [] {
        QAccessible::installFactory(controlInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
