/*
 * Gives readers views of bytes held in memory or in a file, reading the file a stretch at a time
 * into one buffer. view refills the buffer through fill when the wanted bytes are not all in it,
 * viewAhead hands out what is already there, and copy joins views into bytes of its own. A view of
 * a file points into the buffer, so it holds only until the next refill.
 */
#include "mp3/ByteWindow.h"

#include "base/RegularFile.h"
#include "base/SurgeryError.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

ByteWindow::ByteWindow(QByteArrayView bytes) : m_memory(bytes), m_size(bytes.size()) {}

ByteWindow::ByteWindow(int fd, const QString& path) : m_fd(fd), m_path(path)
{
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // close may change errno, so it is kept first. The destructor does not run when this
        // constructor throws, so the descriptor is closed here.
        const int error = errno;
        ::close(fd);
        m_fd = -1;
        throw fileError(error, path, FileAction::Read);
    }
    m_size = info.st_size;
}

ByteWindow::ByteWindow(const QString& path) : ByteWindow(openRegularFile(path), path) {}

ByteWindow::~ByteWindow()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArrayView ByteWindow::view(qint64 at, qint64 count)
{
    count = std::clamp<qint64>(std::min(count, m_size - at), 0, stretch);
    if (m_watch)
        m_watch(at, count);
    if (m_fd < 0)
        return m_memory.sliced(std::min(at, m_size), count);
    if (at < m_bufferAt || at + count > m_bufferAt + m_bufferBytes)
        fill(at);
    return QByteArrayView(m_buffer).sliced(at - m_bufferAt, count);
}

QByteArrayView ByteWindow::viewAhead(qint64 at)
{
    if (m_fd >= 0 && at >= m_bufferAt && at < m_bufferAt + m_bufferBytes) {
        if (m_watch)
            m_watch(at, m_bufferAt + m_bufferBytes - at);
        return QByteArrayView(m_buffer).sliced(at - m_bufferAt);
    }
    return view(at, stretch);
}

void ByteWindow::fill(qint64 at)
{
    // The bytes before at stay in the buffer when they can, for readers that step back a little.
    const qint64 start = std::max<qint64>(0, std::min(at - 4096, m_size - stretch));
    // At 100000 in a long file the buffer starts at 95904 and still has a full stretch from 100000
    // on, the most that view asks for.
    const qint64 wanted = std::min(m_size - start, stretch + 4096);
    m_buffer.resize(wanted);
    qint64 done = 0;
    while (done < wanted) {
        const ssize_t got =
            ::pread(m_fd, m_buffer.data() + done, size_t(wanted - done), start + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw fileError(errno, m_path, FileAction::Read);
        if (got == 0)
            throw fileError(EIO, m_path, FileAction::Read); // the file became shorter
        done += got;
    }
    m_bufferAt = start;
    m_bufferBytes = wanted;
}

QByteArray ByteWindow::copy(qint64 at, qint64 count)
{
    QByteArray bytes;
    // A tag's picture may be many megabytes: grown a stretch at a time, it would be copied anew
    // at every step.
    bytes.reserve(qsizetype(std::clamp<qint64>(std::min(count, m_size - at), 0, count)));
    // view gives at most a stretch a turn and nothing at the end of the bytes, so the copy can be
    // shorter than count.
    while (bytes.size() < count) {
        const QByteArrayView piece = view(at + bytes.size(), count - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}
