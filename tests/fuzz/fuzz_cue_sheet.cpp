#include "FuzzTargets.h"
#include "surgery/CueSheet.h"

// The bytes as a cue sheet: a sheet is either read, with tracks whose times rise and whose lines
// lie in it, or refused with a reason; never both, and the same every time.
QString fuzzCueSheet(QByteArrayView input)
{
    const CueSheet sheet = parseCueSheet(input);
    if (sheet.error.isEmpty() == sheet.tracks.isEmpty())
        return QStringLiteral("a sheet with %1 tracks and the error \"%2\"")
            .arg(sheet.tracks.size())
            .arg(sheet.error);
    const qsizetype lines = input.count('\n') + input.count('\r') + 1;
    qint64 before = -1;
    for (const CueTrack& track : sheet.tracks) {
        if (track.start <= before)
            return QStringLiteral("track %1 starts at %2, not after %3")
                .arg(track.number)
                .arg(track.start)
                .arg(before);
        if (track.line < 1 || track.line > lines)
            return QStringLiteral("track %1 has its INDEX 01 on line %2 of %3")
                .arg(track.number)
                .arg(track.line)
                .arg(lines);
        before = track.start;
    }
    const CueSheet again = parseCueSheet(input);
    if (again.error != sheet.error || again.tracks.size() != sheet.tracks.size())
        return QStringLiteral("a second reading differs");
    return {};
}
