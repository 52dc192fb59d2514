/*
 * Puts the edit into words for the line under the strip and for accessible descriptions. show()
 * runs on each change of the mark or the ranges: it takes the figures from text(), fits the type
 * to the line, and then calls describeStrip(), which also runs alone when the strip shows another
 * span. Both ways share markText() and centisecondsOf(), so the line and the description give the
 * same figures.
 */
#include "player/MarkReadout.h"

#include "base/ClockText.h"
#include "controls/LevelStrip.h"
#include "edit/EditModel.h"

#include <QFontMetrics>
#include <QLabel>
#include <cmath>

namespace {

// Whole seconds first, so that a count as far as a sample count goes cannot overflow.
qint64 centisecondsOf(qint64 sample, qint64 rate)
{
    // Rounds down to the centisecond: sample 100000 at 44100 Hz is 2 whole seconds and 11800
    // samples, so 200 + 26 = 226. The rate must not be 0.
    return sample / rate * 100 + sample % rate * 100 / rate;
}

QString markText(const CutMarkSamples& marks, const QString& activeFormat)
{
    const qint64 rate = marks.sampleRate();
    const qint64 start = centisecondsOf(marks.start(), rate);
    const qint64 end = centisecondsOf(marks.end(), rate);
    // The length is the difference of the figures shown, so that the line adds up.
    const qint64 length = end - start;
    QString figures[] = {clockText(start), clockText(end)};
    if (!marks.endFollows()) {
        // A reference, so that the formatted figure takes the plain one's place in the array.
        QString& active = figures[marks.activeEdge() == CutMarkSamples::Edge::Start ? 0 : 1];
        active = activeFormat.arg(active);
    }
    // The hundredths are padded to two digits: a length of 305 reads 3.05, not 3.5.
    return QStringLiteral("Mark %1 \u2013 %2 (%3.%4 s)")
        .arg(figures[0], figures[1])
        .arg(length / 100)
        .arg(length % 100, 2, 10, QChar(u'0'));
}

QString removedText(const EditModel& edits)
{
    const qint64 rate = edits.sampleRate();
    QString text = QStringLiteral("%1 removed (%2)")
                       .arg(edits.removed().size())
                       .arg(clockText(centisecondsOf(edits.removedSamples(), rate)));
    // Without a known length there is nothing to subtract the ranges from, so the playing time is
    // left out.
    if (edits.lengthSamples() > 0)
        text += QStringLiteral(" \u00b7 plays %1")
                    .arg(clockText(centisecondsOf(edits.remainingSamples(), rate)));
    return text;
}

} // namespace

// The line's font is copied before show() first changes it. Each fitting starts from this copy, so
// the type grows back once the figures are short again.
MarkReadout::MarkReadout(const EditModel& edits, QLabel& line, LevelStrip& strip, QObject* parent)
    : QObject(parent), edits(edits), line(line), strip(strip), font(line.font())
{
    line.setTextFormat(Qt::RichText); // for the underline
    connect(&edits.mark(), &CutMarkSamples::changed, this, &MarkReadout::show);
    connect(&edits, &EditModel::removedChanged, this, &MarkReadout::show);
    connect(&strip, &LevelStrip::spanChanged, this, &MarkReadout::describeStrip);
    show();
}

QString MarkReadout::text(const EditModel& edits, const QString& activeFormat)
{
    const CutMarkSamples& marks = edits.mark();
    // A mark takes precedence: the ranges are told only when there is none to show.
    if (marks.isSet() && marks.sampleRate() > 0)
        return markText(marks, activeFormat);
    if (!edits.removed().empty() && edits.sampleRate() > 0)
        return removedText(edits);
    return {};
}

void MarkReadout::show()
{
    // Plain figures, without the underline's tags, which would count as width in the measuring
    // below and be read out in the accessible name.
    const QString figures = text(edits);
    QFont fitting = font;
    // Shrinks by half a point until the figures fit or the size is down to 5, even if they are
    // still too wide then. A font sized in pixels reports -1 points and is left as it is.
    while (QFontMetrics(fitting).horizontalAdvance(figures) > line.width() &&
           fitting.pointSizeF() > 5)
        fitting.setPointSizeF(fitting.pointSizeF() - 0.5);
    line.setFont(fitting);
    line.setText(text(edits, QStringLiteral("<u>%1</u>")));
    const CutMarkSamples& marks = edits.mark();
    line.setAccessibleName(figures.isEmpty() ? QStringLiteral("No mark") : figures);
    line.setAccessibleDescription(!marks.isSet() || marks.endFollows() ? QString()
                                  : marks.activeEdge() == CutMarkSamples::Edge::Start
                                      ? QStringLiteral("The keys move the start")
                                      : QStringLiteral("The keys move the end"));
    describeStrip();
}

QString MarkReadout::stripDescription(double firstSeconds, double endSeconds,
                                      const EditModel& edits)
{
    const CutMarkSamples& marks = edits.mark();
    // The bare "%1" leaves the active figure unmarked, as the description is plain text.
    const QString mark =
        marks.isSet() && marks.sampleRate() > 0 ? markText(marks, "%1") : QStringLiteral("No mark");
    // The span comes in seconds and is rounded to the nearest centisecond: 2.469 becomes 247.
    QString description = QStringLiteral("Showing %1 \u2013 %2; %3")
                              .arg(clockText(std::llround(firstSeconds * 100)),
                                   clockText(std::llround(endSeconds * 100)), mark);
    const qint64 rate = edits.sampleRate();
    QStringList removed;
    for (const SampleRange& range : edits.removed())
        removed << QStringLiteral("%1 \u2013 %2")
                       .arg(clockText(centisecondsOf(range.start, rate)),
                            clockText(centisecondsOf(range.end, rate)));
    if (!removed.isEmpty())
        description += QStringLiteral("; Removed ") + removed.join(QStringLiteral(", "));
    return description;
}

void MarkReadout::describeStrip()
{
    strip.setAccessibleDescription(
        stripDescription(strip.firstSeconds(), strip.endSeconds(), edits));
}
