/*
 * Turns one command text into a verb with its arguments, or into a status saying why it is not a
 * command. Open texts are cut by prefix and suffix, since a path may contain blanks; other texts
 * are split into words and compared with a table of shapes. The first shape that fits decides the
 * verb. When none fits, the most specific failure met on the way is returned instead of a plain
 * unknown command.
 */
#include "playback/MediaCommand.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {

using Verb = MediaCommand::Verb;

constexpr QLatin1StringView aliasWord("CurrMp3");
constexpr QLatin1StringView openPrefix("Open ");
constexpr QLatin1StringView openSuffix(" Alias CurrMp3");
constexpr qint64 maxVolume = 1000;

// Placeholders in the command shapes below.
constexpr QLatin1StringView anyAlias("<alias>");
constexpr QLatin1StringView anyNumber("<number>");
constexpr QLatin1StringView anyTimeFormat("<format>");

struct Shape
{
    std::array<QLatin1StringView, 6> words; // unused places stay empty
    Verb verb;

    // Counts the filled places, which must come first without gaps, as match uses this as the word
    // count and then indexes from 0.
    qsizetype size() const
    {
        return std::count_if(words.begin(), words.end(), [](auto w) { return !w.isEmpty(); });
    }
};

constexpr QLatin1StringView w(const char* word)
{
    return QLatin1StringView(word);
}

const std::array shapes{
    Shape{{w("Close"), w("All")}, Verb::CloseAll},
    Shape{{w("Play"), anyAlias, w("from"), anyNumber}, Verb::Play},
    Shape{{w("Play"), anyAlias, w("from"), anyNumber, w("to"), anyNumber}, Verb::Play},
    Shape{{w("Seek"), anyAlias, w("To"), anyNumber}, Verb::Seek},
    Shape{{w("Stop"), anyAlias}, Verb::Stop},
    Shape{{w("Pause"), anyAlias}, Verb::Pause},
    Shape{{w("Resume"), anyAlias}, Verb::Resume},
    Shape{{w("Status"), anyAlias, w("Mode")}, Verb::StatusMode},
    Shape{{w("Status"), anyAlias, w("Length")}, Verb::StatusLength},
    Shape{{w("Status"), anyAlias, w("Position")}, Verb::StatusPosition},
    Shape{{w("Status"), anyAlias, w("Samplespersec")}, Verb::StatusSampleRate},
    Shape{{w("Setaudio"), anyAlias, w("Volume"), w("to"), anyNumber}, Verb::SetVolume},
    Shape{{w("Set"), anyAlias, w("time"), w("format"), anyTimeFormat}, Verb::SetTimeFormat},
};

// Where the shape's first number stands.
qsizetype numberAt(const Shape& shape)
{
    // Gives 3 for both Play shapes and 4 for Setaudio. A shape without a number would give 6, one
    // past the last place.
    return std::find(shape.words.begin(), shape.words.end(), anyNumber) - shape.words.begin();
}

bool sameWord(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isMilliseconds(QStringView word)
{
    return word == u"0" || sameWord(word, QLatin1StringView("milliseconds")) ||
           sameWord(word, QLatin1StringView("ms"));
}

// Plain decimal digits only: no sign, no fraction, no exponent.
MediaStatus readNumber(QStringView word, qint64& number)
{
    // Eighteen nines still fit in 64 bits. The count includes leading zeros, so a 19-digit text is
    // out of range even if its value is small.
    constexpr qsizetype maxDigits = 18; // stays inside qint64
    // An empty word would pass this loop and read as 0; the caller's split drops empty parts, so
    // none arrives.
    for (QChar c : word) {
        if (c < u'0' || c > u'9')
            return MediaStatus::BadNumber;
    }
    if (word.size() > maxDigits)
        return MediaStatus::OutOfRange;
    number = word.toLongLong();
    return MediaStatus::Ok;
}

ParsedMediaCommand parseOpen(const QString& text)
{
    // The length test stops prefix and suffix from sharing a blank: "Open Alias CurrMp3" has 18
    // characters, but the two need 5 + 14 = 19. That text, like one naming another alias, reports
    // an unknown alias.
    if (!text.endsWith(openSuffix, Qt::CaseInsensitive) ||
        text.size() < openPrefix.size() + openSuffix.size())
        return {text.contains(QLatin1StringView(" Alias "), Qt::CaseInsensitive)
                    ? MediaStatus::UnknownAlias
                    : MediaStatus::UnknownCommand,
                {}};
    QString path = text.mid(openPrefix.size(), text.size() - openPrefix.size() - openSuffix.size());
    // Needs two characters so that a lone quote is not taken as both ends. Just one outer pair
    // goes; inner quotes stay.
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    return {MediaStatus::Ok, {Verb::Open, path, 0, std::nullopt}};
}

// Ok when the words have the shape; otherwise the most telling failure, or UnknownCommand
// when the words are simply of another shape.
MediaStatus match(const Shape& shape, const QStringList& words, MediaCommand& command)
{
    if (shape.size() != words.size())
        return MediaStatus::UnknownCommand;
    // Words are checked left to right, so a different leading keyword ends the match before any
    // placeholder can report a misleading failure. "Status Other Mode" stops at the alias,
    // whatever follows it.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QLatin1StringView expected = shape.words[i];
        const QString& word = words[i];
        if (expected == anyAlias) {
            if (!sameWord(word, aliasWord))
                return MediaStatus::UnknownAlias;
        } else if (expected == anyNumber) {
            // The first number is the command's; a second one is where playing stops.
            qint64 number = 0;
            if (MediaStatus status = readNumber(word, number); status != MediaStatus::Ok)
                return status;
            // For "Play CurrMp3 from 10 to 20" the word at index 3 sets number to 10, and the one
            // at index 5 sets until to 20.
            if (i == numberAt(shape))
                command.number = number;
            else
                command.until = number;
        } else if (expected == anyTimeFormat) {
            if (!isMilliseconds(word))
                return MediaStatus::UnsupportedTimeFormat;
        } else if (!sameWord(word, expected)) {
            return MediaStatus::UnknownCommand;
        }
    }
    command.verb = shape.verb;
    return MediaStatus::Ok;
}

} // namespace

ParsedMediaCommand parseMediaCommand(const QString& text)
{
    if (text.startsWith(openPrefix, Qt::CaseInsensitive))
        return parseOpen(text);

    // Runs of blanks count as one separator here, unlike in an open command.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    MediaStatus failure = MediaStatus::UnknownCommand;
    for (const Shape& shape : shapes) {
        // Fresh for each shape, because match may store a number before a later word fails.
        MediaCommand command;
        MediaStatus status = match(shape, words, command);
        // The limit belongs to volume alone, so it is tested after the shape is known: 1000
        // passes, 1001 does not.
        if (status == MediaStatus::Ok && command.verb == Verb::SetVolume &&
            command.number > maxVolume)
            return {MediaStatus::OutOfRange, {}};
        if (status == MediaStatus::Ok)
            return {status, command};
        // Keeps the telling failure while the loop goes on, so "Seek CurrMp3 To x" ends as a bad
        // number although later shapes report an unknown command.
        if (status != MediaStatus::UnknownCommand)
            failure = status;
    }
    return {failure, {}};
}
