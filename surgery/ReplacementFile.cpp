#include "surgery/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThreadPool>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QRegularExpression& replacementName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.Varnosk-(\\d+)-[0-9a-f]{16}\\.part$"));
    return pattern;
}

QString resolvedTarget(const QString& target)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(target).constData(), resolved))
        throw fileError(errno, target, FileAction::Read);
    return QFile::decodeName(resolved);
}

bool processRuns(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Makes the rename itself durable. Some file systems cannot flush a folder; the rename has
// happened by then, so there is nothing left to undo.
void syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renaming over a large file frees all its blocks, which takes the file system a good part of a
// second per gigabyte. Holding the old file open across the rename defers that work to the last
// close, which then happens on a pool thread instead of the one that waits for the commit.
int holdOldContent(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

void releaseInBackground(int fd)
{
    if (fd >= 0)
        QThreadPool::globalInstance()->start([fd] { ::close(fd); });
}

} // namespace

ReplacementFile::ReplacementFile(const QString& target, const ChunkFiles& files)
    : m_files(files), m_target(resolvedTarget(target))
{
    struct stat info;
    if (::stat(QFile::encodeName(m_target).constData(), &info) != 0)
        throw fileError(errno, target, FileAction::Read);
    m_mode = info.st_mode & 07777;

    const QString folder = QFileInfo(m_target).absolutePath();
    removeStaleReplacements(folder);
    const QString name =
        QStringLiteral(".Varnosk-%1-%2.part")
            .arg(::getpid())
            .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString path = QDir(folder).filePath(name);
    m_files.createNew(path);
    m_path = path;
}

ReplacementFile::~ReplacementFile()
{
    if (!m_committed && !m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

void ReplacementFile::write(qint64 position, const Chunk& chunk) const
{
    m_files.WriteChunk(m_path, position, chunk, ExistingBytes::Keep, WriteBack::Streamed);
}

void ReplacementFile::commit()
{
    if (::chmod(QFile::encodeName(m_path).constData(), m_mode) != 0)
        throw fileError(errno, m_path, FileAction::Write);
    m_files.syncToDisk(m_path);
    const int oldContent = holdOldContent(m_target);
    const auto release = qScopeGuard([oldContent] { releaseInBackground(oldContent); });
    m_files.replace(m_path, m_target);
    m_committed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
}

int removeStaleReplacements(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".Varnosk-*.part")}, QDir::Files | QDir::Hidden);
    int removed = 0;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = replacementName().match(name);
        if (!match.hasMatch() || processRuns(match.captured(1).toLongLong()))
            continue;
        if (QFile::remove(QDir(folder).filePath(name)))
            ++removed;
    }
    return removed;
}
