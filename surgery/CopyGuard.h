#pragma once

// Marks that a cut, divide or join is running, for the whole process, so that two copies never
// write the same files at once.
class CopyGuard
{
public:
    // Throws SurgeryError when another copy is already running.
    CopyGuard();
    ~CopyGuard();
    CopyGuard(const CopyGuard&) = delete;
    CopyGuard& operator=(const CopyGuard&) = delete;

    static bool copyRunning();
};
