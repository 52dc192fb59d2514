#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// How a run of the real varnosk-cli ended and what it printed.
struct CliResult
{
    int exitCode = -1; // -1 when it did not end by itself, or ended by a signal
    QByteArray out;
    QByteArray err;
};

// Where the built executable is.
QString cliExecutable();

// One run of the real varnosk-cli executable (or of program, a build of it for a test). Its stderr
// goes to a pipe, as in a script, or to a terminal of its own, as when a person runs it; it can run
// as an ordinary user when the test runs as root, so that permissions refuse it as they refuse a
// user.
class CliProcess
{
public:
    enum class Stderr
    {
        Pipe,
        Terminal,
    };
    enum class User
    {
        Same,
        Ordinary,
    };

    explicit CliProcess(const QStringList& arguments, Stderr stderrTo = Stderr::Pipe,
                        User user = User::Same, const QString& program = cliExecutable());
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Reads what the terminal shows until it holds needle; false when it does not within
    // timeoutMs or the program ends first.
    bool waitForTerminal(const QByteArray& needle, int timeoutMs);
    void sendSignal(int signal);
    qint64 processId() const { return m_process.processId(); }
    // Waits for the end and collects everything printed.
    CliResult finish();

private:
    void readTerminal(int timeoutMs);

    QProcess m_process;
    int m_terminal = -1; // the terminal's controlling end
    int m_terminalSide = -1;
    QByteArray m_terminalText;
};

// Runs the program to its end with stderr on a pipe.
CliResult runCli(const QStringList& arguments, CliProcess::User user = CliProcess::User::Same);

// Whether the test runs as root, whom no permission refuses.
bool runsAsRoot();
