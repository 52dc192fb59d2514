/*
 * Runs one outside program, blocking until it ends or the time limit passes, and turns the outcome
 * into text and an exit code that a test can compare or print.
 */
#include "ToolRun.h"

#include <QProcess>

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment, const QString& folder)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolRun run;
    // Generous: lintian and cpack on a busy machine.
    const bool finished = process.waitForFinished(300000);
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash or a timeout leaves exitCode at -1 and adds Qt's reason to err, so a caller that
    // expects 0 fails.
    if (finished && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    else
        run.err += process.errorString();
    return run;
}

QString described(const QString& program, const QStringList& arguments, const ToolRun& run)
{
    return QStringLiteral("%1 %2: exit %3\n%4%5")
        .arg(program, arguments.join(u' '))
        .arg(run.exitCode)
        .arg(run.out, run.err);
}
