/*
 * Runs the crash worker as a child process, times its work between its lines "go" and "done", and
 * kills it at random moments of that span. killRepeatedly() gets a first work time from
 * timedRun(), then has run() restore the files and start and kill a worker, and passes what is
 * left to the caller's check. The process ids that run() collects let strayIn() recognise the
 * hidden files of those workers.
 */
#include "CrashRounds.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <thread>

namespace {

// Waits for the worker's next line of output, which must be line.
bool awaitLine(QProcess& worker, const QByteArray& line)
{
    // Output can arrive without a full line, so the wait repeats. It gives up when the worker ends
    // or stays silent for 30 s.
    while (!worker.canReadLine()) {
        if (!worker.waitForReadyRead(30000))
            return false;
    }
    return worker.readLine() == line;
}

} // namespace

CrashRounds::CrashRounds(QStringList arguments, std::function<void()> restore, std::seed_seq& seed)
    : m_arguments(std::move(arguments)), m_restore(std::move(restore)), m_random(seed)
{
}

CrashRounds::Run CrashRounds::run(std::optional<microseconds> killAfter)
{
    Run run;
    m_restore();
    QProcess worker;
    worker.start(QStringLiteral(CRASH_WORKER), m_arguments);
    // A worker that did not start gets id 0. The wait for "go" then fails and returns before the
    // kill, which with 0 would signal the test's own process group.
    const qint64 pid = worker.waitForStarted() ? worker.processId() : 0;
    m_workers.append(pid);
    if (!awaitLine(worker, "go\n")) {
        run.failure = QStringLiteral("the worker did not start: ") + worker.errorString();
        return run;
    }
    const auto begun = std::chrono::steady_clock::now();
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(pid_t(pid), SIGKILL);
    } else if (awaitLine(worker, "done\n")) {
        run.workTime =
            std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - begun);
    }
    const bool ended = worker.waitForFinished(30000);
    // Read from how the process ended, not from killAfter: a worker that finished before the
    // signal counts as not killed.
    run.killed = worker.exitStatus() == QProcess::CrashExit;
    if (!ended)
        run.failure = QStringLiteral("the worker did not end");
    else if (!run.killed && worker.exitCode() != 0)
        run.failure = QStringLiteral("the worker failed: ") +
                      QString::fromLocal8Bit(worker.readAllStandardError());
    return run;
}

// The shortest of three runs: a busy machine only ever makes a run longer.
CrashRounds::Run CrashRounds::timedRun()
{
    Run shortest;
    for (int n = 0; n < 3; ++n) {
        const Run next = run(std::nullopt);
        if (!next.failure.isEmpty())
            return next;
        if (n == 0 || next.workTime < shortest.workTime)
            shortest = next;
    }
    return shortest;
}

Tally CrashRounds::killRepeatedly(int kills, int mostRuns, const Check& check)
{
    Tally tally;
    const Run timed = timedRun();
    tally.failure = timed.failure;
    microseconds workTime = timed.workTime;
    while (tally.failure.isEmpty() && tally.kills < kills && tally.runs < mostRuns) {
        // A moment of the work, or a little after it, so that some kills come after its end.
        std::uniform_int_distribution<qint64> moments(0, workTime.count() * 5 / 4);
        // A work time of 8 ms draws from 0 to 10 ms.
        const microseconds moment(moments(m_random));
        const Run next = run(moment);
        ++tally.runs;
        tally.kills += next.killed;
        if (!next.killed) // it was done sooner
            workTime = std::min(workTime, moment);
        // Keeps this value when the run itself failed and check() was not called, so every run
        // adds to exactly one of the three counts.
        Left left = Left::AsBefore;
        tally.failure = next.failure.isEmpty() ? check(left) : next.failure;
        if (!tally.failure.isEmpty())
            tally.failure = QStringLiteral("run %1: %2").arg(tally.runs).arg(tally.failure);
        ++(left == Left::AsBefore ? tally.asBefore
           : left == Left::Whole  ? tally.whole
                                  : tally.mixed);
    }
    return tally;
}

QString CrashRounds::runToTheEnd()
{
    return run(std::nullopt).failure;
}

QString CrashRounds::strayIn(const QString& folder, const QStringList& expected) const
{
    static const QRegularExpression hidden(
        QStringLiteral("^\\.Varnosk-[0-9a-f]{16}-(\\d+)-[0-9a-f]{16}\\.part$"));
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (expected.contains(name))
            continue;
        // The captured digits are compared with the ids of the workers started here, so a hidden
        // file with another id is reported as stray.
        const QRegularExpressionMatch match = hidden.match(name);
        if (!match.hasMatch() || !m_workers.contains(match.captured(1).toLongLong()))
            return name;
    }
    return {};
}
