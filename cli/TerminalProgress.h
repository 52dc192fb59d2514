#pragma once

#include "surgery/ProgressSink.h"

#include <QByteArray>

// Whether a job shows its progress on fd: only on a terminal, and not when asked to be quiet.
bool progressWanted(bool quiet, int fd);

// A job's progress as one line redrawn in place on a terminal, "[########............]  40%":
// the share of the bytes the copy has written, redrawn only when the whole percentage changes.
// The window's steps are kept as the value, not drawn: on a copy of more than 100 chunks they are
// 0 and the bar would stand still. A bar that is not shown draws nothing.
class TerminalProgress : public ProgressSink
{
public:
    TerminalProgress(int fd, bool shown);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    float value() const override { return m_value; }
    void setValue(float value) override { m_value = value; }
    void bytesWritten(qint64 done, qint64 total) override;

    // Clears the line, so that what is written next starts on a clean one.
    void erase();

    // The line for a percentage, carriage return first.
    static QByteArray line(int percent);

private:
    void draw(int percent);
    void write(const QByteArray& bytes) const;

    int m_fd;
    bool m_shown;
    float m_value = 0;
    int m_drawnPercent = -1; // -1 while nothing is drawn
};
