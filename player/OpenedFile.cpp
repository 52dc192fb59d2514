#include "player/OpenedFile.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenedFile OpenedFile::of(const QString& path)
{
    OpenedFile file{path, std::nullopt};
    // Non-blocking, so that a named pipe cannot hang the open; only a plain file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return file;
    struct stat status
    {
    };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        file.identity = FileIdentity::of(fd);
    ::close(fd);
    return file;
}
