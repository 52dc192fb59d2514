#include "cli/CliArguments.h"

#include "cli/CliTime.h"
#include "surgery/CutOrDivide.h"

#include <QMap>
#include <QRegularExpression>

namespace {

const QStringList valueOptions{"--from", "--to", "--parts", "--at"};

struct Job
{
    QString name;
    CliCommand command;
    QStringList options; // every one of them is needed
    QString files;       // the two names it takes, for the message when they are not given
};

const QList<Job> jobs{
    {"cut", CliCommand::Cut, {"--from", "--to"}, "IN.mp3 and OUT.mp3"},
    {"divide", CliCommand::Divide, {"--parts"}, "IN.mp3 and FOLDER"},
    {"join", CliCommand::Join, {"--at"}, "FILE1.mp3 and FILE2.mp3"},
};

const QString timeForms =
    QStringLiteral("give seconds (75, 75.5) or minutes and seconds (1:15, 1:15.5)");

// The arguments sorted into names and options, before any of them is checked against a job.
struct Scanned
{
    QStringList names;
    QMap<QString, QString> values;
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool replace = false;
    QString error;
};

Scanned scan(const QStringList& arguments)
{
    Scanned scanned;
    const auto fail = [&](const QString& error) {
        if (scanned.error.isEmpty())
            scanned.error = error;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--") {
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
        } else {
            const QString name = argument.section(u'=', 0, 0);
            if (!valueOptions.contains(name)) {
                fail(QStringLiteral("unknown option \"%1\"").arg(name));
                continue;
            }
            QString value;
            if (argument.contains(u'=')) {
                value = argument.section(u'=', 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                fail(QStringLiteral("%1 needs a value").arg(name));
                continue;
            }
            if (scanned.values.contains(name))
                fail(QStringLiteral("%1 is given twice").arg(name));
            scanned.values.insert(name, value);
        }
    }
    return scanned;
}

std::optional<double> timeOption(const Scanned& scanned, const QString& name, QString& error)
{
    const QString text = scanned.values.value(name);
    const std::optional<double> time = parseCliTime(text);
    if (!time)
        error = QStringLiteral("%1 \"%2\" is not a time: %3").arg(name, text, timeForms);
    return time;
}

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

// The job's own options, read into request; the error when one of them is wrong.
QString readOptions(const Scanned& scanned, CliRequest& request)
{
    QString error;
    switch (request.command) {
    case CliCommand::Cut: {
        const std::optional<double> from = timeOption(scanned, "--from", error);
        if (!from)
            return error;
        const std::optional<double> to = timeOption(scanned, "--to", error);
        if (!to)
            return error;
        if (*to <= *from)
            return QStringLiteral("--to must come after --from");
        request.from = *from;
        request.to = *to;
        break;
    }
    case CliCommand::Divide: {
        const std::optional<int> parts = partsOption(scanned.values.value("--parts"), error);
        if (!parts)
            return error;
        request.parts = *parts;
        break;
    }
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
    case CliCommand::Help:
    case CliCommand::Version:
        break;
    }
    return {};
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    const Scanned scanned = scan(arguments);
    ParsedCommandLine parsed;
    CliRequest& request = parsed.request;
    request.quiet = scanned.quiet;
    request.replace = scanned.replace;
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
    for (auto given = scanned.values.keyBegin(); given != scanned.values.keyEnd(); ++given) {
        if (!job->options.contains(*given)) {
            parsed.error = QStringLiteral("%1 takes no %2").arg(job->name, *given);
            return parsed;
        }
    }
    for (const QString& option : job->options) {
        if (!scanned.values.contains(option)) {
            parsed.error = QStringLiteral("%1 needs %2").arg(job->name, option);
            return parsed;
        }
    }
    const QStringList names = scanned.names.mid(1);
    if (names.size() != 2) {
        parsed.error = QStringLiteral("%1 takes two names, %2; %3 given")
                           .arg(job->name, job->files)
                           .arg(names.size());
        return parsed;
    }
    request.first = names[0];
    request.second = names[1];
    parsed.error = readOptions(scanned, request);
    return parsed;
}
