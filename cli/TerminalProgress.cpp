/*
 * Draws a copy's progress as one terminal line. Each report goes from bytesWritten through draw to
 * write, and the percentage last drawn decides whether anything is written or erased.
 */
#include "cli/TerminalProgress.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr int barWidth = 40;

} // namespace

bool progressWanted(bool quiet, int fd)
{
    return !quiet && ::isatty(fd) == 1;
}

TerminalProgress::TerminalProgress(int fd, bool shown) : m_fd(fd), m_shown(shown) {}

TerminalProgress::~TerminalProgress()
{
    // The line is cleared even when an exception ends the job.
    erase();
}

QByteArray TerminalProgress::line(int percent)
{
    // Rounded down, so 99% fills 39 of the 40 places and only 100% fills the bar.
    const int filled = percent * barWidth / 100;
    return "\r[" + QByteArray(filled, '#') + QByteArray(barWidth - filled, '.') + "] " +
           QByteArray::number(percent).rightJustified(3) + '%';
}

void TerminalProgress::bytesWritten(qint64 done, qint64 total)
{
    // A total of 0 counts as finished, which also avoids dividing by it.
    draw(total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 100);
}

void TerminalProgress::draw(int percent)
{
    if (!m_shown || percent == m_drawnPercent)
        return;
    write(line(percent));
    m_drawnPercent = percent;
}

void TerminalProgress::erase()
{
    if (m_drawnPercent < 0)
        return;
    // Every line has the same width, so 47 blanks, the length without its carriage return, cover
    // whichever was drawn.
    write('\r' + QByteArray(line(0).size() - 1, ' ') + '\r');
    m_drawnPercent = -1;
}

void TerminalProgress::write(const QByteArray& bytes) const
{
    // Straight to the descriptor: stderr is unbuffered, and a signal may end the job at any time.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a terminal that is gone takes no bar
        done += n;
    }
}
