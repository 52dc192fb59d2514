#include "cli/CliProgram.h"

#include "base/SurgeryError.h"
#include "cli/CliArguments.h"
#include "cli/CliJobs.h"
#include "cli/CliUsage.h"
#include "cli/Interrupt.h"
#include "cli/TerminalProgress.h"
#include "mp3/Mp3Analyses.h"
#include "surgery/ChunkFiles.h"
#include "surgery/Trash.h"

#include <cstdio>
#include <unistd.h>

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// One line on stderr. A description is one line already; a line break in a file name would
// break it, so those are shown as the escape a shell user knows.
void printProblem(const QString& text)
{
    QString line = text;
    line.replace(u'\n', QStringLiteral("\\n"));
    print(stderr, QStringLiteral("varnosk-cli: %1\n").arg(line));
}

int runJob(const CliRequest& request, IoFaults* faults)
{
    const InterruptWatch interrupts;
    TerminalProgress bar(STDERR_FILENO, progressWanted(request.quiet, STDERR_FILENO));
    ChunkFiles files({}, faults);
    files.setStopRequest([] { return InterruptWatch::caught() != 0; });
    files.allowReplaceWithoutTrash(request.replace);
    QStringList trashed;
    files.setTrashReport([&trashed](const QString& file) { trashed.append(file); });
    try {
        // What the job tells starts on a clean line, the bar's taken away.
        runCliJob(request, bar, files, [&request, &bar](const QString& news) {
            bar.erase();
            if (!request.quiet)
                print(stderr, news + u'\n');
        });
    } catch (const SurgeryError& error) {
        bar.erase();
        if (const int signal = InterruptWatch::caught()) {
            printProblem(QStringLiteral("interrupted; no file was changed"));
            return ExitSignalBase + signal;
        }
        printProblem(error.description());
        return ExitFailed;
    }
    if (!request.quiet && !trashed.isEmpty())
        print(stderr, inTrashText(trashed) + u'\n');
    return ExitDone;
}

} // namespace

int runCliProgram(const QStringList& arguments, IoFaults* faults)
{
    // One job: levels are made only when it asks for them (a divide at pauses, a snapped cut).
    Mp3Analyses::shared().setLevelsAhead(false);
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.error.isEmpty()) {
        printProblem(parsed.error);
        print(stderr, "\n" + usageText());
        return ExitUsage;
    }
    switch (parsed.request.command) {
    case CliCommand::Help:
        print(stdout, usageText());
        return ExitDone;
    case CliCommand::Version:
        print(stdout, versionText());
        return ExitDone;
    case CliCommand::Cut:
    case CliCommand::Divide:
    case CliCommand::Join:
    case CliCommand::Remove:
    case CliCommand::Restore:
        break;
    }
    return runJob(parsed.request, faults);
}
