#pragma once

#include "surgery/ProgressSink.h"

#include <QByteArray>

// Whether a job shows its progress on fd: only on a terminal, and not when asked to be quiet.
bool progressWanted(bool quiet, int fd);

// A job's progress as one line redrawn in place on a terminal, "[########............]  40%",
// redrawn only when the whole percentage changes. A bar that is not shown keeps the value alone.
class TerminalProgress : public ProgressSink
{
public:
    TerminalProgress(int fd, bool shown);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    float value() const override { return m_value; }
    void setValue(float value) override;

    // Clears the line, so that what is written next starts on a clean one.
    void erase();

    // The line for a percentage, carriage return first.
    static QByteArray line(int percent);

private:
    void write(const QByteArray& bytes) const;

    int m_fd;
    bool m_shown;
    float m_value = 0;
    int m_drawnPercent = -1; // -1 while nothing is drawn
};
