#include "surgery/HiddenOutput.h"

#include "surgery/Leftovers.h"
#include "surgery/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The errors of a file system that cannot make a file without a name.
bool noUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

QString resolved(const QString& target)
{
    char path[PATH_MAX];
    if (!::realpath(encoded(target).constData(), path))
        throw fileError(errno, target, FileAction::Read);
    return QFile::decodeName(path);
}

// Renaming over a large file frees all its blocks, which takes the file system a good part of a
// second per gigabyte. Holding the old file open across the rename defers that work to the last
// close, which then happens on a pool thread instead of the one that waits for the copy.
int holdOldContent(const QString& path)
{
    return ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

void releaseInBackground(int fd)
{
    if (fd >= 0)
        QThreadPool::globalInstance()->start([fd] { ::close(fd); });
}

} // namespace

HiddenOutput::Destination HiddenOutput::destinationOf(const QString& target)
{
    HiddenOutput::Destination at;
    at.replaced = target;
    struct stat info;
    if (::stat(encoded(target).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw fileError(EISDIR, target, FileAction::Write);
        at.existing = true;
        at.mode = info.st_mode & 07777;
        at.replaced = resolved(target);
    }
    at.folder = QFileInfo(at.replaced).absolutePath();
    at.hiddenPath = QDir(at.folder).filePath(hiddenFileName(::getpid()));
    return at;
}

HiddenOutput::HiddenOutput(const QString& target, Destination at, const ChunkFiles& files)
    : m_files(files), m_target(target), m_at(std::move(at)),
      m_file(openHidden(), target, FileAction::Write)
{
    struct stat info;
    if (::fstat(m_file.fd(), &info) != 0 ||
        (m_at.existing && ::fchmod(m_file.fd(), m_at.mode) != 0)) {
        const int error = errno;
        if (m_named)
            ::unlink(encoded(m_at.hiddenPath).constData());
        throw fileError(error, m_target, FileAction::Write);
    }
    m_device = info.st_dev;
    m_inode = info.st_ino;
}

HiddenOutput::~HiddenOutput()
{
    // Only the file this copy wrote is removed, never one another program put under its name.
    if (!m_placed && m_named && leadsHere(m_at.hiddenPath))
        ::unlink(encoded(m_at.hiddenPath).constData());
    releaseInBackground(m_oldContent);
}

int HiddenOutput::openHidden()
{
    const int injected = m_files.injectedFailure(FileAction::Create, m_at.hiddenPath);
    int fd = injected
                 ? -1
                 : ::open(encoded(m_at.folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    int error = injected ? injected : errno;
    if (fd < 0 && noUnnamedFiles(error)) {
        fd = ::open(encoded(m_at.hiddenPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    0666);
        error = errno;
        m_named = fd >= 0;
    }
    if (fd >= 0)
        return fd;
    // A replacement that cannot be made is reported under its own name; a new file under the
    // name it was to have.
    throw m_at.existing ? fileError(error, m_at.hiddenPath, FileAction::Create)
                        : fileError(error, m_target, FileAction::Write);
}

void HiddenOutput::append(const Chunk& chunk)
{
    m_files.writeAt(m_file.fd(), m_size, chunk, m_target);
    // Starts the disk on these bytes now, so that the flush at the end finds little left to do.
    // Only a hint: the flush reports what goes wrong.
    ::sync_file_range(m_file.fd(), m_size, chunk.size(), SYNC_FILE_RANGE_WRITE);
    m_size += chunk.size();
}

void HiddenOutput::flush()
{
    m_files.flush(m_file.fd(), m_target);
}

void HiddenOutput::name()
{
    if (m_named)
        return;
    const QByteArray hidden = encoded(m_at.hiddenPath);
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_file.fd());
    if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, hidden.constData(),
                 AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(m_file.fd(), "", AT_FDCWD, hidden.constData(), AT_EMPTY_PATH) != 0)
        throw fileError(errno, m_target, FileAction::Write);
    m_named = true;
}

void HiddenOutput::release()
{
    name();
    m_file.close();
}

bool HiddenOutput::leadsHere(const QString& path) const
{
    struct stat info;
    return ::lstat(encoded(path).constData(), &info) == 0 && info.st_dev == m_device &&
           info.st_ino == m_inode;
}

const TrashFolder* HiddenOutput::trashOldContent()
{
    if (!m_at.existing)
        return nullptr;
    try {
        if (const int injected = m_files.injectedFailure(FileAction::Trash, m_at.replaced))
            throw fileError(injected, m_at.replaced, FileAction::Trash);
        m_trashed = std::make_unique<TrashEntry>(m_at.replaced);
    } catch (const SurgeryError&) {
        if (!m_files.replaceWithoutTrashAllowed())
            throw;
        return nullptr;
    }
    return &m_trashed->folder();
}

void HiddenOutput::place()
{
    name();
    if (!leadsHere(m_at.hiddenPath))
        throw SurgeryError(SurgeryError::FileAccess,
                           QStringLiteral("Cannot write \"%1\": another program removed or "
                                          "replaced the hidden file \"%2\" it was written to.")
                               .arg(m_target, m_at.hiddenPath));
    if (m_at.existing && !m_trashed) {
        m_oldContent = holdOldContent(m_at.replaced);
        // The old content keeps a hidden name until the whole copy is in place, so that it can
        // be put back. A file system without hard links goes without.
        const QString backup = QDir(m_at.folder).filePath(hiddenFileName(::getpid()));
        if (::link(encoded(m_at.replaced).constData(), encoded(backup).constData()) == 0)
            m_backup = backup;
    }
    try {
        m_files.replace(m_at.hiddenPath, m_at.replaced);
    } catch (const SurgeryError&) {
        m_trashed.reset(); // the old content is still at its name
        settle();
        throw;
    }
    m_placed = true;
}

void HiddenOutput::undo()
{
    if (!m_placed)
        return;
    if (m_trashed) {
        std::exchange(m_trashed, nullptr)->putBack();
    } else if (!m_backup.isEmpty()) {
        if (::rename(encoded(m_backup).constData(), encoded(m_at.replaced).constData()) == 0)
            m_backup.clear();
    } else if (!m_at.existing && leadsHere(m_at.replaced)) {
        ::unlink(encoded(m_at.replaced).constData());
    }
    m_placed = false;
}

void HiddenOutput::settle()
{
    if (m_trashed) {
        std::exchange(m_trashed, nullptr)->keep();
        m_files.reportTrashed(m_at.replaced);
    }
    if (!m_backup.isEmpty())
        ::unlink(encoded(std::exchange(m_backup, QString())).constData());
    releaseInBackground(std::exchange(m_oldContent, -1));
}

void flushFileSystem(const QString& folder, const ChunkFiles& files)
{
    const FileHandle handle(folder, O_RDONLY | O_DIRECTORY, FileAction::Sync);
    if (const int injected = files.injectedFailure(FileAction::Sync, folder))
        throw fileError(injected, folder, FileAction::Sync);
    if (::syncfs(handle.fd()) != 0)
        throw fileError(errno, folder, FileAction::Sync);
}

void flushFolderEntries(const QString& folder)
{
    // Some file systems cannot flush a folder; the renames have happened by then, so there is
    // nothing left to undo.
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
