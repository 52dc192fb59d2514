#pragma once

// Marks that a cut, divide or join is running, for the whole process. The copies give the event
// loop a turn after each chunk, so a second command could otherwise start in the middle of one.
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
