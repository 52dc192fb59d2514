/*
 * Turns the bytes of a cue sheet into a CueSheet, or into an error that says why it was refused.
 * The bytes become text, the text becomes lines, and one pass over the lines fills the sheet,
 * keeping only a few line numbers as its state. A TRACK opens a track and its INDEX 01 closes it;
 * the next TRACK and the end of the sheet both refuse a track still open. The first refusal ends
 * the reading. Times are held as counts of 1/75 second.
 */
#include "surgery/CueSheet.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <array>
#include <optional>

namespace {

// Windows-1252 where it differs from ISO-8859-1: 0x80 to 0x9F (0 where the code page has none,
// which stays the control character of ISO-8859-1).
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const quint8 code = quint8(byte);
        // The table covers 0x80 to 0x9F only: 0x80 gives 0x20AC, while 0x81 finds a 0 and stays
        // 0x81. Every byte thus yields one character, and this decoding cannot fail.
        const char16_t high = code >= 0x80 && code < 0xA0 ? windows1252High[code - 0x80] : 0;
        text += QChar(high ? high : char16_t(code));
    }
    return text;
}

QString decodedSheet(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a state kept
    // for a next call. The decoding runs as its result becomes a QString, so hasError() has to be
    // asked after that.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

// The rest of a line after its command: a quoted text without its quotes, else as it stands.
QString argumentText(const QString& rest)
{
    const QString trimmed = rest.trimmed();
    // Text after the closing quote is dropped, and "" gives an empty text. A quote that is never
    // closed stays in the result.
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"')) {
        const qsizetype close = trimmed.indexOf(u'"', 1);
        if (close > 0)
            return trimmed.mid(1, close - 1);
    }
    return trimmed;
}

std::optional<qint64> cueTime(const QString& text)
{
    // At most nine digits of minutes keep the count of frames far inside a qint64. The form still
    // lets frames of 75 to 99 through, which the test below refuses.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9}):([0-5][0-9]):([0-9]{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 frames = match.captured(3).toLongLong();
    if (frames >= CueFramesPerSecond)
        return std::nullopt;
    // 03:15:30 gives (3 * 60 + 15) * 75 + 30 = 14655.
    return (match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) *
               CueFramesPerSecond +
           frames;
}

QString lineError(int line, const QString& reason)
{
    return QStringLiteral("line %1 %2").arg(line).arg(reason);
}

} // namespace

QString cueTimeText(qint64 frames)
{
    // The reverse of cueTime: 14655 frames are 195 seconds and 30 frames, so "03:15:30". Minutes
    // above 99 simply take more digits.
    const qint64 seconds = frames / CueFramesPerSecond;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % CueFramesPerSecond, 2, 10, QLatin1Char('0'));
}

CueSheet parseCueSheet(QByteArrayView bytes)
{
    CueSheet sheet;
    // "\r\n" stands first so that it counts as one line end, and empty lines are kept; both keep
    // the line numbers of the errors true.
    const QStringList lines =
        decodedSheet(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    int fileLine = 0;
    int trackLine = 0; // of the TRACK without its INDEX 01 yet, 0 when none is open
    // Drops the tracks read so far, so a refused sheet never offers half a list. The sheet's own
    // title, performer, date and genre stay as they were read.
    const auto fail = [&sheet](int line, const QString& reason) {
        sheet.tracks.clear();
        sheet.error = lineError(line, reason);
        return sheet;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = int(i + 1);
        const QString text = lines[i].trimmed();
        const qsizetype space = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString command = (space < 0 ? text : text.left(space)).toUpper();
        const QString rest = space < 0 ? QString() : text.mid(space + 1);
        // The track is appended at its TRACK line, so a TITLE or PERFORMER between TRACK and INDEX
        // 01 already goes to the track.
        const bool inTrack = !sheet.tracks.isEmpty() || trackLine > 0;
        if (command == u"FILE") {
            if (fileLine > 0)
                return fail(line, QStringLiteral("names a second FILE (the first is on line %1); "
                                                 "one sheet must describe one file")
                                      .arg(fileLine));
            fileLine = line;
        } else if (command == u"TRACK") {
            // The error names the line of the track left open, not the line that revealed it.
            if (trackLine > 0)
                return fail(trackLine, QStringLiteral("starts a TRACK without an INDEX 01"));
            const QStringList words = rest.simplified().split(u' ');
            bool ok = false;
            const int number = words.value(0).toInt(&ok);
            if (!ok)
                return fail(line, QStringLiteral("holds no track number: \"%1\"").arg(text));
            // The performer is the sheet's as read so far; a PERFORMER inside the track replaces
            // it. Start and line stay 0 until the INDEX 01.
            sheet.tracks.append({number, {}, sheet.performer, 0, 0});
            trackLine = line;
        } else if (command == u"INDEX") {
            const QStringList words = rest.simplified().split(u' ');
            if (words.size() != 2)
                return fail(line,
                            QStringLiteral("is no INDEX of a number and a time: \"%1\"").arg(text));
            // INDEX 00 and those from 02 on are passed over, before anything asks for an open
            // track or a valid time.
            if (words[0].toInt() != 1)
                continue;
            // No track is open either before the first TRACK or once an INDEX 01 has closed one;
            // the list of tracks tells the two apart.
            if (trackLine == 0)
                return fail(line, sheet.tracks.isEmpty()
                                      ? QStringLiteral("gives an INDEX 01 before any TRACK")
                                      : QStringLiteral("gives a second INDEX 01 for one TRACK"));
            const std::optional<qint64> start = cueTime(words[1]);
            if (!start)
                return fail(line, QStringLiteral("gives the time \"%1\", which is not mm:ss:ff "
                                                 "with seconds below 60 and frames below 75")
                                      .arg(words[1]));
            CueTrack& track = sheet.tracks.last();
            // An equal start is refused too, as the track before would have no length. The first
            // track may start anywhere.
            if (sheet.tracks.size() > 1 && *start <= sheet.tracks[sheet.tracks.size() - 2].start)
                return fail(line,
                            QStringLiteral("places track %1 at %2, not after the track "
                                           "before it (%3)")
                                .arg(track.number)
                                .arg(cueTimeText(*start),
                                     cueTimeText(sheet.tracks[sheet.tracks.size() - 2].start)));
            track.start = *start;
            track.line = line;
            trackLine = 0;
        } else if (command == u"TITLE") {
            (inTrack ? sheet.tracks.last().title : sheet.title) = argumentText(rest);
        } else if (command == u"PERFORMER") {
            (inTrack ? sheet.tracks.last().performer : sheet.performer) = argumentText(rest);
        } else if (command == u"REM" && !inTrack) {
            const QString remark = rest.trimmed();
            const qsizetype gap = remark.indexOf(QRegularExpression(QStringLiteral("\\s")));
            const QString field = (gap < 0 ? remark : remark.left(gap)).toUpper();
            const QString value = gap < 0 ? QString() : argumentText(remark.mid(gap + 1));
            if (field == u"DATE")
                sheet.date = value;
            else if (field == u"GENRE")
                sheet.genre = value;
        }
    }
    // The last track has no TRACK after it to reveal that it was left open.
    if (trackLine > 0)
        return fail(trackLine, QStringLiteral("starts a TRACK without an INDEX 01"));
    if (sheet.tracks.isEmpty()) {
        sheet.error = QStringLiteral("the sheet holds no TRACK");
        return sheet;
    }
    return sheet;
}
