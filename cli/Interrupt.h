#pragma once

// Ctrl+C or a plain kill while a job runs. The handler only notes the signal; the copy looks at
// it between chunks and stops there, so that it removes what it was writing and file 1 of a join
// stays whole. A second signal ends the program at once.
class InterruptWatch
{
public:
    // Catches SIGINT and SIGTERM while it lives.
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal caught, 0 when none came.
    static int caught();
    // Throws SurgeryError once a signal has come: the checkpoint of a copy.
    static void stopIfCaught();
};
