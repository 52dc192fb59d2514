/*
 * Serves reads from a 64 KiB block and goes to the system only when that block is used up. The
 * logical position is the block's file position plus the read index, kept apart from the
 * descriptor's own offset. Seeking merely moves these numbers, and the next read loads what is
 * needed.
 */
#include "playback/BufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t bufferBytes = 64 * 1024;

} // namespace

BufferedFile::BufferedFile(int fd) : m_fd(fd), m_buffer(bufferBytes) {}

BufferedFile::~BufferedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ssize_t BufferedFile::read(void* to, size_t bytes)
{
    auto* out = static_cast<char*>(to);
    size_t copied = 0;
    while (copied < bytes) {
        // Bytes already copied win over an error: the call returns them, and the next call retries
        // at the same position. With nothing copied, errno separates end (0) from failure (-1).
        if (m_next == m_end && !refill())
            return copied > 0 ? ssize_t(copied) : (errno == 0 ? 0 : -1);
        const size_t count = std::min(bytes - copied, m_end - m_next);
        std::memcpy(out + copied, m_buffer.data() + m_next, count);
        m_next += count;
        copied += count;
    }
    return ssize_t(copied);
}

off_t BufferedFile::seek(off_t offset, int whence)
{
    const off_t current = m_bufferAt + off_t(m_next);
    off_t target = 0;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = current + offset;
    else if ((target = ::lseek(m_fd, offset, whence)) < 0)
        return -1;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    // Inside the buffer: no system call.
    if (target >= m_bufferAt && target <= m_bufferAt + off_t(m_end)) {
        m_next = size_t(target - m_bufferAt);
        return target;
    }
    m_bufferAt = target;
    m_next = m_end = 0;
    return target;
}

// False at the end of the file (errno 0) or on an error (errno set).
bool BufferedFile::refill()
{
    // Steps past the used block, from 0 to 65536 after a full first one. A failed refill leaves
    // the end at 0, so repeating it does not advance again.
    m_bufferAt += off_t(m_end);
    m_next = m_end = 0;
    for (;;) {
        const ssize_t got = ::pread(m_fd, m_buffer.data(), m_buffer.size(), m_bufferAt);
        if (got > 0) {
            m_end = size_t(got);
            return true;
        }
        if (got == 0) {
            errno = 0;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}
