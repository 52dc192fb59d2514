#pragma once

#include <QtGlobal>

// Where the cut, the divide and the join report progress, on a scale of 0 to 100 in the window's
// whole steps. The window adapts its progress bars to it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual float value() const = 0;
    virtual void setValue(float value) = 0;

    void advance(float step) { setValue(value() + step); }

    // The job waits for its file to be read through once (its analysis) and cannot yet tell how
    // far it has come; the next value ends the wait.
    virtual void waitingForTheFile() {}

    // After each chunk: the bytes written so far of all the copy writes. For a bar of its own,
    // which the window's whole steps would leave standing still on a copy of many chunks.
    virtual void bytesWritten(qint64 done, qint64 total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
};
