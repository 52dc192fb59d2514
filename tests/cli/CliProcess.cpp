/*
 * Runs the command line program as a child process and gathers its exit code and output for a
 * test. The constructor starts it at once, with its stderr on a pipe or on a terminal pair whose
 * controlling end stays here. What the terminal shows piles up in one buffer, which
 * waitForTerminal searches and finish hands over, so text read while waiting still appears in the
 * result.
 */
#include "CliProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;
constexpr int runWaitMs = 120000;

// The program copied where an ordinary user can run it: the checkout may sit in a folder only
// its owner may enter, such as root's home.
QString copyForOrdinaryUser(const QString& program)
{
    // Static, so one copy serves later runs and the folder goes when the test program exits.
    // QTemporaryDir opens it to its owner alone, hence the chmod below.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/varnosk-cli-XXXXXX"));
    const QString copy = folder.filePath(QFileInfo(program).fileName());
    if (QFile::exists(copy))
        return copy;
    if (!folder.isValid() || !QFile::copy(program, copy) ||
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0 ||
        ::chmod(QFile::encodeName(copy).constData(), 0755) != 0)
        qFatal("cannot copy %s where an ordinary user can run it", qPrintable(program));
    return copy;
}

} // namespace

QString cliExecutable()
{
    return QStringLiteral(VARNOSK_CLI);
}

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

CliProcess::CliProcess(const QStringList& arguments, Stderr stderrTo, User user,
                       const QString& program)
{
    if (stderrTo == Stderr::Terminal) {
        if (::openpty(&m_terminal, &m_terminalSide, nullptr, nullptr, nullptr) != 0)
            qFatal("cannot open a terminal");
        ::fcntl(m_terminal, F_SETFL, ::fcntl(m_terminal, F_GETFL) | O_NONBLOCK);
        ::fcntl(m_terminal, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_terminalSide, F_SETFD, FD_CLOEXEC);
    }
    const int terminalSide = m_terminalSide;
    const bool ordinary = user == User::Ordinary && runsAsRoot();
    // This runs in the child between fork and exec, after QProcess has set up its own pipes, so
    // the dup2 replaces the stderr pipe. The copy it makes stays open across exec although the
    // original is marked close-on-exec.
    m_process.setChildProcessModifier([terminalSide, ordinary] {
        if (terminalSide >= 0)
            ::dup2(terminalSide, STDERR_FILENO);
        // Groups go first and the user last: once setuid has given up root, the other two calls
        // would be refused. On failure the child leaves with 125 instead of running the program as
        // root.
        if (ordinary &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(125);
    });
    m_process.start(ordinary ? copyForOrdinaryUser(program) : program, arguments);
    if (m_terminalSide >= 0) {
        // The program holds its own copy; the test keeps only the controlling end.
        ::close(m_terminalSide);
        m_terminalSide = -1;
    }
}

CliProcess::~CliProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    if (m_terminal >= 0)
        ::close(m_terminal);
}

void CliProcess::readTerminal(int timeoutMs)
{
    if (m_terminal < 0)
        return;
    pollfd watched{m_terminal, POLLIN, 0};
    if (::poll(&watched, 1, timeoutMs) <= 0)
        return;
    char buffer[4096];
    ssize_t n = 0;
    // The terminal does not block, so read ends the loop with -1 once nothing is left, or when the
    // program's side is closed.
    while ((n = ::read(m_terminal, buffer, sizeof buffer)) > 0)
        m_terminalText.append(buffer, n);
}

bool CliProcess::waitForTerminal(const QByteArray& needle, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_terminalText.contains(needle)) {
        if (clock.hasExpired(timeoutMs) || m_process.state() == QProcess::NotRunning)
            return false;
        readTerminal(10);
    }
    return true;
}

void CliProcess::sendSignal(int signal)
{
    ::kill(pid_t(m_process.processId()), signal);
}

CliResult CliProcess::finish()
{
    CliResult result;
    // After two minutes the wait gives up and the exit code stays -1.
    const bool ended = m_process.waitForFinished(runWaitMs);
    if (ended && m_process.exitStatus() == QProcess::NormalExit)
        result.exitCode = m_process.exitCode();
    result.out = m_process.readAllStandardOutput();
    if (m_terminal >= 0) {
        readTerminal(0);
        result.err = m_terminalText;
    } else {
        result.err = m_process.readAllStandardError();
    }
    return result;
}

CliResult runCli(const QStringList& arguments, CliProcess::User user)
{
    return CliProcess(arguments, CliProcess::Stderr::Pipe, user).finish();
}
