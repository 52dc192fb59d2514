/*
 * Turns the command line's arguments into a request for one job, or into the text of what is wrong
 * with them. Arguments first pass through scan, which sorts them into names and options without
 * knowing the job; the table of jobs then says which options and how many names the command takes,
 * and only after that are the values parsed into the request. A helper that fails returns an empty
 * optional and puts its message in the caller's error string, and an empty error at the end means
 * success. A request that comes back with an error may be partly filled, so the error has to be
 * looked at first.
 */
#include "cli/CliArguments.h"

#include "cli/CliTime.h"
#include "surgery/CutOrDivide.h"

#include <QMap>
#include <QRegularExpression>
#include <functional>

namespace {

// An option of any job has to stand here or in flagOptions as well as in the job's row: scan
// refuses a name it finds in neither before the job is known.
const QStringList valueOptions{"--from",       "--to",    "--parts",     "--at",       "--length",
                               "--cue",        "--level", "--min-pause", "--min-part", "--name",
                               "--near-pause", "--range", "--ranges"};
// Value options that may be given more than once, each value kept.
const QStringList repeatedOptions{"--range"};
// Options that take no value, beside those of every job.
const QStringList flagOptions{"--at-pauses", "--no-tags", "--snap", "--keep-frames"};

// What one command accepts. The rows of jobs fill these fields by position, so a new field belongs
// at the end or every row has to change with it.
struct Job
{
    QString name;
    CliCommand command;
    // Looked up among the options with a value only, so a flag listed here would be reported as
    // missing even when it is given.
    QStringList needed;  // every one of them is needed
    QStringList allowed; // these may be given too
    QString files;       // the names it takes, for the message when they are not given
    // Rows that leave this out take two names. The message about a wrong count words 1 as "one
    // name" and every other number as "two names", so a job with three would need new wording.
    qsizetype nameCount = 2;
};

// A divide takes exactly one of its modes.
const QStringList divideModes{"--parts", "--length", "--at-pauses", "--cue"};

// This list copies divideModes while it is being built, and globals of one file are initialised
// from top to bottom, so divideModes has to stay above it.
const QList<Job> jobs{
    {"cut", CliCommand::Cut, {"--from", "--to"}, {"--snap", "--keep-frames"}, "IN.mp3 and OUT.mp3"},
    {"divide",
     CliCommand::Divide,
     {},
     divideModes + QStringList{"--level", "--min-pause", "--min-part", "--near-pause", "--name",
                               "--no-tags", "--keep-frames"},
     "IN.mp3 and FOLDER"},
    {"join", CliCommand::Join, {"--at"}, {}, "FILE1.mp3 and FILE2.mp3"},
    {"remove", CliCommand::Remove, {}, {"--range", "--ranges", "--snap"}, "IN.mp3 and OUT.mp3"},
    {"restore", CliCommand::Restore, {}, {}, "FILE", 1},
};

const QString timeForms = QStringLiteral("give seconds (75, 75.5), minutes and seconds (1:15, "
                                         "1:15.5) or hours, minutes and seconds (1:02:03.5)");

// The arguments sorted into names and options, before any of them is checked against a job.
struct Scanned
{
    QStringList names;
    QMap<QString, QString> values;
    QMap<QString, QStringList> repeated; // of repeatedOptions, every value in order
    // Each flag stands here once, however often it is given.
    QStringList flags;
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool replace = false;
    QString error;
};

// Goes through the arguments once, left to right, and never stops at an error, since a --help
// further on still has to be seen.
Scanned scan(const QStringList& arguments)
{
    Scanned scanned;
    // Keeps the first error only, so the message is about the leftmost mistake.
    const auto fail = [&](const QString& error) {
        if (scanned.error.isEmpty())
            scanned.error = error;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--") {
            // Everything after "--" is a name even when it starts with a dash, so "cut -- -a.mp3
            // b.mp3" gives the names cut, -a.mp3 and b.mp3.
            scanned.names += arguments.mid(i + 1);
            break;
        }
        // A lone "-" is a name like any other.
        if (!argument.startsWith(u'-') || argument == u"-") {
            scanned.names += argument;
            continue;
        }
        if (argument == u"-h" || argument == u"--help") {
            scanned.help = true;
        } else if (argument == u"--version") {
            scanned.version = true;
        } else if (argument == u"-q" || argument == u"--quiet") {
            scanned.quiet = true;
        } else if (argument == u"--replace") {
            scanned.replace = true;
        } else if (flagOptions.contains(argument)) {
            if (!scanned.flags.contains(argument))
                scanned.flags += argument;
        } else {
            // Splits at the first "=" only: "--name=a=b" is the option --name with the value
            // "a=b".
            const QString name = argument.section(u'=', 0, 0);
            // An exact flag was taken above, so a flag name found here came with "=", as in
            // "--snap=1".
            if (flagOptions.contains(name)) {
                fail(QStringLiteral("%1 takes no value").arg(name));
                continue;
            }
            if (!valueOptions.contains(name)) {
                fail(QStringLiteral("unknown option \"%1\"").arg(name));
                continue;
            }
            QString value;
            if (argument.contains(u'=')) {
                value = argument.section(u'=', 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is the value whatever it looks like, which lets "--level -40"
                // work. It also means that "--from --to 5" gives --from the value "--to" and
                // leaves 5 as a name.
                value = arguments[++i];
            } else {
                fail(QStringLiteral("%1 needs a value").arg(name));
                continue;
            }
            // Every value of a repeated option counts; the last one also stands in values, where
            // the job's options are checked.
            if (repeatedOptions.contains(name))
                scanned.repeated[name].append(value);
            else if (scanned.values.contains(name))
                fail(QStringLiteral("%1 is given twice").arg(name));
            scanned.values.insert(name, value);
        }
    }
    return scanned;
}

// An option that was not given reads as empty text here, so callers first make sure it is there.
// The error is written only on failure. All three texts go into one arg call, which fills the
// places in a single pass, so a "%1" typed by the user is not taken for a place to fill.
std::optional<double> timeOption(const Scanned& scanned, const QString& name, QString& error)
{
    const QString text = scanned.values.value(name);
    const std::optional<double> time = parseCliTime(text);
    if (!time)
        error = QStringLiteral("%1 \"%2\" is not a time: %3").arg(name, text, timeForms);
    return time;
}

// The digits are checked first because toInt alone would also take a sign. A number too large for
// an int leaves ok false, as does text that is not all digits, so both end in the same message as
// 0 or a count above MostParts.
std::optional<int> partsOption(const QString& text, QString& error)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const int parts = digits.match(text).hasMatch() ? text.toInt(&ok) : 0;
    if (ok && parts >= 1 && parts <= MostParts)
        return parts;
    error = QStringLiteral("--parts \"%1\" is not a number of parts: give a whole number from 1 "
                           "to %2")
                .arg(text)
                .arg(MostParts);
    return std::nullopt;
}

std::optional<double> levelOption(const QString& text, QString& error)
{
    static const QRegularExpression decibels(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (decibels.match(text).hasMatch())
        return text.toDouble();
    error = QStringLiteral("--level \"%1\" is not a level: give decibels, such as -40").arg(text);
    return std::nullopt;
}

// A range, FROM-TO, two times of which the second is later.
std::optional<SecondsRange> rangeOption(const QString& text, QString& error)
{
    // A dash can only separate the two times: "75-90" splits into 75 and 90, while "-5-10" splits
    // into three pieces and is refused.
    const QStringList times = text.split(u'-');
    std::optional<double> from;
    std::optional<double> to;
    if (times.size() == 2) {
        from = parseCliTime(times[0]);
        to = parseCliTime(times[1]);
    }
    if (!from || !to) {
        error = QStringLiteral("--range \"%1\" is not a range FROM-TO: for each time, %2")
                    .arg(text, timeForms);
        return std::nullopt;
    }
    // Equal times are refused too, so "90-90" counts as empty.
    if (*to <= *from) {
        error =
            QStringLiteral("--range \"%1\" is empty: its end must come after its start").arg(text);
        return std::nullopt;
    }
    return SecondsRange{*from, *to};
}

// A part's name is a file name in the folder, and each part's differs by its number or title.
QString nameError(const QString& pattern)
{
    // The text from partPatternError is used as the end of a sentence that starts with the option
    // and its pattern; empty text means the pattern is accepted.
    const QString error = partPatternError(pattern);
    return error.isEmpty() ? error : QStringLiteral("--name \"%1\" %2").arg(pattern, error);
}

// The divide's mode and the options that go with it.
QString readDivideOptions(const Scanned& scanned, CliRequest& request)
{
    // Looks in both places because --at-pauses is a flag while the other modes carry a value.
    const auto given = [&scanned](const QString& option) {
        return scanned.values.contains(option) || scanned.flags.contains(option);
    };
    // No mode gives "takes exactly one of", two or more give "takes only one of": "--parts 4
    // --length 60" counts 2.
    const qsizetype modes = std::count_if(divideModes.begin(), divideModes.end(), given);
    if (modes != 1)
        return QStringLiteral("divide takes %1 one of --parts, --length, --at-pauses and --cue")
            .arg(modes == 0 ? QStringLiteral("exactly") : QStringLiteral("only"));
    if (given("--min-part") && !given("--at-pauses"))
        return QStringLiteral("--min-part goes with --at-pauses");
    if (given("--near-pause") && !given("--parts") && !given("--length"))
        return QStringLiteral("--near-pause goes with --parts or --length");
    // "--parts 4 --level -40" is refused here, and passes once --near-pause is added, since only
    // then does an equal division look at pauses.
    for (const QString option : {"--min-pause", "--level"}) {
        if (given(option) && !given("--at-pauses") && !given("--near-pause"))
            return QStringLiteral("%1 goes with --at-pauses or --near-pause").arg(option);
    }

    QString error;
    if (given("--parts")) {
        const std::optional<int> parts = partsOption(scanned.values.value("--parts"), error);
        if (!parts)
            return error;
        request.divideMode = DivideMode::EqualParts;
        request.parts = *parts;
    } else if (given("--length")) {
        const std::optional<double> length = timeOption(scanned, "--length", error);
        if (!length)
            return error;
        request.divideMode = DivideMode::Length;
        request.length = *length;
    } else if (given("--at-pauses")) {
        request.divideMode = DivideMode::AtPauses;
    } else {
        // Exactly one mode was given, so what remains is --cue. Its value can still be empty, as
        // in "--cue=".
        request.divideMode = DivideMode::CueSheet;
        request.cueSheet = scanned.values.value("--cue");
        if (request.cueSheet.isEmpty())
            return QStringLiteral("--cue needs the name of a cue sheet");
    }
    // The times that go with the mode, each where it is given.
    const QList<std::pair<QString, std::function<void(double)>>> times{
        {"--min-pause", [&request](double time) { request.pauses.minPauseSeconds = time; }},
        {"--min-part", [&request](double time) { request.pauses.minPartSeconds = time; }},
        {"--near-pause", [&request](double time) { request.nearPause = time; }},
    };
    // An option that is not given is skipped, which leaves the request's own default in place; the
    // level and the part name below work the same way.
    for (const auto& [option, assign] : times) {
        if (!given(option))
            continue;
        const std::optional<double> time = timeOption(scanned, option, error);
        if (!time)
            return error;
        assign(*time);
    }
    if (given("--level")) {
        const std::optional<double> level = levelOption(scanned.values.value("--level"), error);
        if (!level)
            return error;
        request.pauses.levelDb = *level;
    }
    if (given("--name")) {
        request.partName = scanned.values.value("--name");
        if (const QString wrong = nameError(request.partName); !wrong.isEmpty())
            return wrong;
    }
    // The flag switches tagging off, so its absence means that parts are tagged.
    request.tagParts = !given("--no-tags");
    request.keepFrames = given("--keep-frames");
    return {};
}

// The job's own options, read into request; the error when one of them is wrong.
QString readOptions(const Scanned& scanned, CliRequest& request)
{
    // The needed options of the job are known to be present by now, as parseCommandLine checks
    // them before it calls this.
    QString error;
    switch (request.command) {
    case CliCommand::Cut: {
        const std::optional<double> from = timeOption(scanned, "--from", error);
        if (!from)
            return error;
        const std::optional<double> to = timeOption(scanned, "--to", error);
        if (!to)
            return error;
        // Both times are already in seconds here, so forms may be mixed: "--from 75 --to 1:15" is
        // an empty cut and is refused.
        if (*to <= *from)
            return QStringLiteral("--to must come after --from");
        request.from = *from;
        request.to = *to;
        request.snap = scanned.flags.contains("--snap");
        request.keepFrames = scanned.flags.contains("--keep-frames");
        break;
    }
    case CliCommand::Divide:
        return readDivideOptions(scanned, request);
    case CliCommand::Join: {
        const QString at = scanned.values.value("--at");
        if (at == u"start") {
            request.place = JoinPlace::Start;
        } else if (at == u"end") {
            request.place = JoinPlace::End;
        } else {
            const std::optional<double> time = parseCliTime(at);
            if (!time)
                return QStringLiteral("--at \"%1\" is neither start, end nor a time: %2")
                    .arg(at, timeForms);
            request.place = JoinPlace::Time;
            request.at = *time;
        }
        break;
    }
    case CliCommand::Remove: {
        // Ranges are kept in the order given. Whether they overlap or lie within the file is not
        // checked here.
        for (const QString& text : scanned.repeated.value("--range")) {
            const std::optional<SecondsRange> range = rangeOption(text, error);
            if (!range)
                return error;
            request.ranges.push_back(*range);
        }
        request.rangesFile = scanned.values.value("--ranges");
        // Presence and emptiness are told apart: with no option at all the job lacks its ranges,
        // while "--ranges=" gets the message below about the missing name.
        if (request.ranges.empty() && !scanned.values.contains("--ranges"))
            return QStringLiteral("remove needs --range or --ranges");
        if (scanned.values.contains("--ranges") && request.rangesFile.isEmpty())
            return QStringLiteral("--ranges needs the name of a label list");
        request.snap = scanned.flags.contains("--snap");
        break;
    }
    // Help and version have returned before this point, and restore has no options of its own.
    case CliCommand::Help:
    case CliCommand::Version:
    case CliCommand::Restore:
        break;
    }
    return {};
}

} // namespace

// The order of the checks decides which message the user sees: scan errors, then the command, its
// options, the count of names, and last the values.
ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    const Scanned scanned = scan(arguments);
    ParsedCommandLine parsed;
    CliRequest& request = parsed.request;
    request.quiet = scanned.quiet;
    request.replace = scanned.replace;
    // Help, then version, win over any error, so "--help --bogus" still shows the help. Quiet and
    // replace are set before this and are not matched against the job, so every command accepts
    // them.
    if (scanned.help) {
        request.command = CliCommand::Help;
        return parsed;
    }
    if (scanned.version) {
        request.command = CliCommand::Version;
        return parsed;
    }
    if (!scanned.error.isEmpty()) {
        parsed.error = scanned.error;
        return parsed;
    }
    if (scanned.names.isEmpty()) {
        parsed.error = QStringLiteral("no command given");
        return parsed;
    }

    const QString command = scanned.names.first();
    const auto job = std::find_if(jobs.begin(), jobs.end(),
                                  [&](const Job& candidate) { return candidate.name == command; });
    if (job == jobs.end()) {
        parsed.error = QStringLiteral("unknown command \"%1\"").arg(command);
        return parsed;
    }
    request.command = job->command;
    // The keys of a QMap come sorted, so of several options with values that do not fit the job,
    // the first by name is reported, not the first typed. A repeated option is caught here because
    // scan also puts its last value into values.
    for (const QString& given : scanned.values.keys() + scanned.flags) {
        if (!job->needed.contains(given) && !job->allowed.contains(given)) {
            parsed.error = QStringLiteral("%1 takes no %2").arg(job->name, given);
            return parsed;
        }
    }
    for (const QString& option : job->needed) {
        if (!scanned.values.contains(option)) {
            parsed.error = QStringLiteral("%1 needs %2").arg(job->name, option);
            return parsed;
        }
    }
    // The first name is the command itself, so "cut a.mp3 b.mp3" leaves two.
    const QStringList names = scanned.names.mid(1);
    if (names.size() != job->nameCount) {
        parsed.error =
            QStringLiteral("%1 takes %2 %3, %4; %5 given")
                .arg(job->name, job->nameCount == 1 ? QStringLiteral("one") : QStringLiteral("two"),
                     job->nameCount == 1 ? QStringLiteral("name") : QStringLiteral("names"),
                     job->files)
                .arg(names.size());
        return parsed;
    }
    request.first = names[0];
    // A job with one name has no second; value gives an empty string there, where indexing would
    // run past the end of the list.
    request.second = names.value(1);
    parsed.error = readOptions(scanned, request);
    return parsed;
}
