/*
 * One atomic flag, taken on construction and cleared on destruction, admits one copy.
 */
#include "surgery/CopyGuard.h"

#include "base/SurgeryError.h"

#include <atomic>

namespace {
std::atomic<bool> running{false};
}

CopyGuard::CopyGuard()
{
    // A refused guard is never destroyed, so it cannot clear the running copy's flag.
    if (running.exchange(true))
        throw SurgeryError(SurgeryError::FileAccess,
                           QStringLiteral("Another cut, divide or join is still running. Try again "
                                          "when it has finished."));
}

CopyGuard::~CopyGuard()
{
    running = false;
}

bool CopyGuard::copyRunning()
{
    return running;
}
