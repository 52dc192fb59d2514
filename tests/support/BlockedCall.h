#pragma once

#include <QtGlobal>

// Waits until thread tid (a process's id names its main thread) waits inside a read of fd, as the
// system shows it; false when it does not within timeoutMs. A signal sent then finds it in the
// call.
bool waitForBlockedRead(qint64 tid, int fd, int timeoutMs);
