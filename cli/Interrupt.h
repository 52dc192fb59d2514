#pragma once

// Ctrl+C or a plain kill while a job runs. The handler only notes the signal; the copy asks for it
// between chunks (ChunkFiles::setStopRequest) and stops there, so that it removes what it was
// writing and file 1 of a join stays whole. A call that waits when the signal comes is not
// restarted, so the job stops even there. A second signal ends the program at once.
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
};
