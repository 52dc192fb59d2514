#include "cli/Interrupt.h"

#include <csignal>
#include <iterator>

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

constexpr int watchedSignals[] = {SIGINT, SIGTERM};
struct sigaction previous[std::size(watchedSignals)];

extern "C" void noteSignal(int signal)
{
    caughtSignal = signal;
}

} // namespace

InterruptWatch::InterruptWatch()
{
    caughtSignal = 0;
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that could wait for ever returns with EINTR, and the job stops
    // there. The handler goes after one use.
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i)
        ::sigaction(watchedSignals[i], &action, &previous[i]);
}

InterruptWatch::~InterruptWatch()
{
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i)
        ::sigaction(watchedSignals[i], &previous[i], nullptr);
}

int InterruptWatch::caught()
{
    return caughtSignal;
}
