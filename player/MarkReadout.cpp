#include "player/MarkReadout.h"

#include "base/ClockText.h"
#include "controls/LevelStrip.h"
#include "player/CutMarkSamples.h"

#include <QFontMetrics>
#include <QLabel>
#include <cmath>

MarkReadout::MarkReadout(CutMarkSamples& marks, QLabel& line, LevelStrip& strip, QObject* parent)
    : QObject(parent), marks(marks), line(line), strip(strip), font(line.font())
{
    line.setTextFormat(Qt::RichText); // for the underline
    connect(&marks, &CutMarkSamples::changed, this, &MarkReadout::show);
    connect(&strip, &LevelStrip::spanChanged, this, &MarkReadout::describeStrip);
    show();
}

QString MarkReadout::text(const CutMarkSamples& marks, const QString& activeFormat)
{
    const qint64 rate = marks.sampleRate();
    if (!marks.isSet() || rate <= 0)
        return {};
    // Whole seconds first, so that a mark as far as a sample count goes cannot overflow.
    const auto centiseconds = [rate](qint64 sample) {
        return sample / rate * 100 + sample % rate * 100 / rate;
    };
    const qint64 start = centiseconds(marks.start());
    const qint64 end = centiseconds(marks.end());
    // The length is the difference of the figures shown, so that the line adds up.
    const qint64 length = end - start;
    QString figures[] = {clockText(start), clockText(end)};
    if (!marks.endFollows()) {
        QString& active = figures[marks.activeEdge() == CutMarkSamples::Edge::Start ? 0 : 1];
        active = activeFormat.arg(active);
    }
    return QStringLiteral("Mark %1 \u2013 %2 (%3.%4 s)")
        .arg(figures[0], figures[1])
        .arg(length / 100)
        .arg(length % 100, 2, 10, QChar(u'0'));
}

void MarkReadout::show()
{
    const QString figures = text(marks);
    QFont fitting = font;
    while (QFontMetrics(fitting).horizontalAdvance(figures) > line.width() &&
           fitting.pointSizeF() > 5)
        fitting.setPointSizeF(fitting.pointSizeF() - 0.5);
    line.setFont(fitting);
    line.setText(text(marks, QStringLiteral("<u>%1</u>")));
    line.setAccessibleName(figures.isEmpty() ? QStringLiteral("No mark") : figures);
    line.setAccessibleDescription(!marks.isSet() || marks.endFollows() ? QString()
                                  : marks.activeEdge() == CutMarkSamples::Edge::Start
                                      ? QStringLiteral("The keys move the start")
                                      : QStringLiteral("The keys move the end"));
    describeStrip();
    using Bright = LevelStrip::BrightEdge;
    if (!marks.isSet() || marks.endFollows())
        strip.setBrightEdge(Bright::None);
    else
        strip.setBrightEdge(marks.activeEdge() == CutMarkSamples::Edge::Start ? Bright::Left
                                                                              : Bright::Right);
}

QString MarkReadout::stripDescription(double firstSeconds, double endSeconds,
                                      const CutMarkSamples& marks)
{
    const QString mark = text(marks);
    return QStringLiteral("Showing %1 \u2013 %2; %3")
        .arg(clockText(std::llround(firstSeconds * 100)), clockText(std::llround(endSeconds * 100)),
             mark.isEmpty() ? QStringLiteral("No mark") : mark);
}

void MarkReadout::describeStrip()
{
    strip.setAccessibleDescription(
        stripDescription(strip.firstSeconds(), strip.endSeconds(), marks));
}
