#include "CheckedMediaService.h"
#include "FuzzTargets.h"
#include "MediaScratch.h"
#include "playback/MediaCommand.h"

namespace {

// Enough for any sequence of opening, playing, seeking and asking; more only slows the fuzzer.
constexpr int mostCommands = 64;

// The service opens whatever path it is given, so an open keeps only the last part of its path,
// in the scratch folder: the fuzzer never reads the rest of the machine.
QString confined(const QString& command)
{
    const ParsedMediaCommand parsed = parseMediaCommand(command);
    if (parsed.status != MediaStatus::Ok || parsed.command.verb != MediaCommand::Verb::Open)
        return command;
    return QStringLiteral("Open \"%1/%2\" Alias CurrMp3")
        .arg(mediaScratchFolder(), parsed.command.path.section(u'/', -1));
}

} // namespace

QString fuzzMediaCommands(QByteArrayView input)
{
    CheckedMediaService service;
    qsizetype start = 0;
    for (int n = 0; n < mostCommands && start <= input.size(); ++n) {
        qsizetype end = input.indexOf('\n', start);
        if (end < 0)
            end = input.size();
        service.run(confined(QString::fromUtf8(input.sliced(start, end - start))));
        start = end + 1;
    }
    service.closeAll();
    return service.fault();
}
