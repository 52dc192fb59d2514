#include "player/OpenedFile.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

OpenedFile OpenedFile::of(const QString& path)
{
    OpenedFile file{path, std::nullopt};
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return file;
    file.identity = FileIdentity::of(fd);
    ::close(fd);
    return file;
}
