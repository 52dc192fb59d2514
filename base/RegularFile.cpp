#include "base/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes fd and throws what was met before.
[[noreturn]] void refuseOpened(int fd, const SurgeryError& error)
{
    ::close(fd);
    throw error;
}

} // namespace

SurgeryError notARegularFile(const QString& path)
{
    return SurgeryError(SurgeryError::TypeMismatch,
                        QStringLiteral("Cannot read \"%1\": the path names a folder or a device, "
                                       "not a file.")
                            .arg(path));
}

qint64 regularFileSize(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw fileError(errno, path, FileAction::Read);
    if (!S_ISREG(info.st_mode))
        throw notARegularFile(path);
    return info.st_size;
}

int openRegularFile(const QString& path)
{
    regularFileSize(path);
    // O_NONBLOCK: a pipe put in the file's place meanwhile must not hold the open up.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw fileError(errno, path, FileAction::Read);
    struct stat info;
    if (::fstat(fd, &info) != 0)
        refuseOpened(fd, fileError(errno, path, FileAction::Read));
    if (!S_ISREG(info.st_mode))
        refuseOpened(fd, notARegularFile(path));
    // Reads of a regular file then wait for the disk as usual, and never fail with EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refuseOpened(fd, fileError(errno, path, FileAction::Read));
    return fd;
}
