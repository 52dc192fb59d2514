#include "ActionLog.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VARNOSK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNOSK_SANITIZED 1
#endif
#endif
#ifdef VARNOSK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

std::atomic<ActionLog*> current{nullptr};
std::atomic<bool> printed{false};

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous[std::size(FatalSignals)];

void printCurrent()
{
    if (ActionLog* log = current.load())
        log->print();
}

// Prints the log, then lets the handler that was there before (the test library's, or the
// sanitizer's) report the signal as it would have.
void onFatalSignal(int signal)
{
    printCurrent();
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        if (FatalSignals[i] == signal)
            ::sigaction(signal, &previous[i], nullptr);
    ::raise(signal);
}

void installCrashHooks()
{
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER | SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i], &action, &previous[i]);
#ifdef VARNOSK_SANITIZED
    // A sanitizer report ends the process without a signal.
    __sanitizer_set_death_callback(printCurrent);
#endif
}

void removeCrashHooks()
{
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i], &previous[i], nullptr);
#ifdef VARNOSK_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
}

} // namespace

#ifdef VARNOSK_SANITIZED
// The undefined-behaviour checker keeps a runtime of its own beside the address checker's and
// ends the process without the death callback; ending by abort() lets the signal hook print.
extern "C" const char* __ubsan_default_options()
{
    return "abort_on_error=1";
}
#endif

ActionLog::ActionLog(const QString& replay)
{
    append(replay);
    printed = false;
    current = this;
    installCrashHooks();
}

ActionLog::~ActionLog()
{
    removeCrashHooks();
    current = nullptr;
}

void ActionLog::append(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard lock(m_mutex);
    m_text.append(bytes.constData(), bytes.size());
}

void ActionLog::begin(int index, const QString& action)
{
    append(QStringLiteral("%1 %2").arg(index, 5).arg(action));
}

void ActionLog::note(const QString& detail)
{
    append(QStringLiteral("        ") + detail);
}

void ActionLog::print()
{
    if (printed.exchange(true))
        return;
    // A dying process may have stopped while a line was being added: it is printed as it is.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    for (std::size_t done = 0; done < m_text.size();) {
        const ssize_t written = ::write(STDERR_FILENO, m_text.data() + done, m_text.size() - done);
        if (written <= 0)
            break;
        done += std::size_t(written);
    }
}
