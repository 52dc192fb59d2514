#pragma once

#include "base/SurgeryError.h"

#include <functional>

// The error an action throws; number 0 when it throws none.
inline SurgeryError errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SurgeryError& error) {
        return error;
    }
    return SurgeryError(0, "no error");
}
