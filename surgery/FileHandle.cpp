/*
 * Owns one descriptor from opening or takeover until closing; open, size and close failures are
 * thrown with its path and action.
 */
#include "surgery/FileHandle.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

FileHandle::FileHandle(const QString& path, int flags, FileAction action)
    : m_path(path), m_action(action)
{
    m_fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw fileError(errno, path, action);
}

FileHandle::FileHandle(int fd, const QString& path, FileAction action)
    : m_path(path), m_action(action), m_fd(fd)
{
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 FileHandle::size() const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        throw fileError(errno, m_path, m_action);
    return info.st_size;
}

void FileHandle::close()
{
    // Set to -1 before closing, so the destructor cannot close the number again even after a
    // throw; on EINTR Linux has already released it.
    const int fd = std::exchange(m_fd, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throw fileError(errno, m_path, m_action);
}
