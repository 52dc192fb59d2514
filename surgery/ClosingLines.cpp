/*
 * Builds the sentences that close a cut, a divide, a join or a removal. cutLines, joinLines and
 * removeLines gather single sentences and drop the empty ones, so optional notes need no test of
 * their own. Play lengths come from reading the finished file, so the lines that state one must be
 * built after the copy has put it in place; when no length is found, they use a wording without
 * it.
 */
#include "surgery/ClosingLines.h"

#include "base/ClockText.h"
#include "base/SurgeryError.h"
#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3StreamScan.h"
#include "surgery/Remove.h"
#include "surgery/UnreadTag.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// The play length of a file just written: its frames' clock for MP3, the decoder's scan for data.
std::optional<qint64> writtenLengthMs(const QString& file)
{
    try {
        const Mp3FrameIndex index = Mp3FrameIndex::ofFile(file);
        if (index.isMp3())
            return index.lengthMs();
    } catch (const SurgeryError&) {
        // The length is only an extra to the message, so a file that cannot be indexed is reported
        // without one.
        return std::nullopt;
    }
    if (const std::optional<Mp3StreamScan> scan = scanMp3File(file))
        return scan->lengthMs();
    return std::nullopt;
}

QString nameOf(const QString& path)
{
    // A trailing slash would make fileName() empty, so it is cleaned off first: "out/chapters/"
    // gives "chapters". The root "/" still has no name and is shown as it is.
    const QString cleaned = QDir::cleanPath(path);
    const QString name = QFileInfo(cleaned).fileName();
    return name.isEmpty() ? cleaned : name;
}

} // namespace

QString savedLine(const QString& target)
{
    const std::optional<qint64> ms = writtenLengthMs(target);
    if (!ms)
        return QStringLiteral("Saved \"%1\".").arg(nameOf(target));
    return QStringLiteral("Saved \"%1\" (%2).").arg(nameOf(target), clockTextOfMs(*ms));
}

QString wroteLine(qsizetype parts, const QString& folder)
{
    // The folder's name goes in with the last arg call, so a name containing "%1" is not itself
    // filled in.
    return QStringLiteral("Wrote %1 %2 into \"%3\".")
        .arg(parts)
        .arg(parts == 1 ? QStringLiteral("part") : QStringLiteral("parts"), nameOf(folder));
}

QString nowPlaysLine(const QString& file1)
{
    const std::optional<qint64> ms = writtenLengthMs(file1);
    if (!ms)
        return QStringLiteral("\"%1\" is joined.").arg(nameOf(file1));
    return QStringLiteral("\"%1\" now plays %2.").arg(nameOf(file1), clockTextOfMs(*ms));
}

QStringList cutLines(const QString& source, const QString& target)
{
    QStringList lines{savedLine(target), unreadTagNote(source, UnreadTagFate::Carried)};
    lines.removeAll(QString());
    return lines;
}

QString mayClickLine(const QString& file1)
{
    return QStringLiteral("The sound may click where \"%1\" resumes.").arg(nameOf(file1));
}

QStringList joinLines(const QString& file1, bool mayClickWhereItResumes)
{
    // File 1 keeps its tags where they stand.
    QStringList lines{nowPlaysLine(file1), mayClickWhereItResumes ? mayClickLine(file1) : QString(),
                      unreadTagNote(file1, UnreadTagFate::Carried)};
    lines.removeAll(QString());
    return lines;
}

QString removedLine(qsizetype ranges, qint64 removedMs, const QString& source,
                    const QString& target)
{
    const QString what =
        ranges == 1 ? QStringLiteral("1 range") : QStringLiteral("%1 ranges").arg(ranges);
    const QString removed = QStringLiteral("Removed %1 (%2) from \"%3\"")
                                .arg(what, clockTextOfMs(removedMs), nameOf(source));
    const std::optional<qint64> ms = writtenLengthMs(target);
    if (!ms)
        return removed + u'.';
    // The second sentence part fills its own placeholders before it is appended, so a percent sign
    // in the source's name cannot disturb them.
    return removed + QStringLiteral("; \"%1\" plays %2.").arg(nameOf(target), clockTextOfMs(*ms));
}

QString mayClickAtLine(qint64 ms)
{
    return QStringLiteral("The sound may click at %1.").arg(clockTextOfMs(ms));
}

QStringList removeLines(const QString& source, const QString& target, const RemoveOutcome& outcome)
{
    // Multiplying before dividing keeps fractions of a second: 22050 samples at a rate of 44100
    // give 500 ms. The rate must not be 0.
    const auto ms = [&outcome](qint64 samples) { return samples * 1000 / outcome.rate; };
    QStringList lines{removedLine(outcome.ranges, ms(outcome.removedSamples), source, target)};
    for (const qint64 seam : outcome.mayClickAt)
        lines << mayClickAtLine(ms(seam));
    lines << unreadTagNote(source, UnreadTagFate::Carried);
    lines.removeAll(QString());
    return lines;
}

QString unmovedBoundariesNote(qsizetype unmoved, qsizetype total, const QString& within)
{
    QString which;
    // A single boundary is tested first, or it would read "All 1 boundaries". This branch does not
    // look at unmoved, so the note is meant for an unmoved count of at least 1.
    if (total == 1)
        which = QStringLiteral("The one boundary");
    else if (unmoved == total)
        which = QStringLiteral("All %1 boundaries").arg(total);
    else
        which = QStringLiteral("%1 of the %2 boundaries").arg(unmoved).arg(total);
    // The verb follows unmoved, not total: 1 of 11 "stayed where it was", 2 of 11 "stayed where
    // they were".
    const QString stayed = unmoved == 1 ? QStringLiteral("stayed where it was")
                                        : QStringLiteral("stayed where they were");
    return QStringLiteral("%1 found no pause within %2 and %3.").arg(which, within, stayed);
}
