#include "surgery/Trash.h"

#include "base/SurgeryError.h"
#include "surgery/FileHandle.h"
#include "surgery/HiddenOutput.h"
#include "surgery/Leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString InfoSuffix = QStringLiteral(".trashinfo");

// A NAME is tried with numbers up to this before the trash is given up on.
constexpr int MostNames = 100000;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

bool statOf(const QString& path, struct stat& info)
{
    return ::lstat(encoded(path).constData(), &info) == 0;
}

void removeFile(const QString& path)
{
    ::unlink(encoded(path).constData());
}

QString homeTrash()
{
    // A relative value is invalid and stands for the default.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Trash"));
}

// The volume of path, or of the nearest folder above it that exists.
std::optional<dev_t> deviceOfNearest(QString path)
{
    struct stat info;
    while (::stat(encoded(path).constData(), &info) != 0) {
        if (path == u"/")
            return std::nullopt;
        path = QFileInfo(path).path();
    }
    return info.st_dev;
}

bool isMountRoot(const QString& folder)
{
    if (folder == u"/")
        return true;
    struct statx info;
    if (::statx(AT_FDCWD, encoded(folder).constData(), AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &info) ==
            0 &&
        (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return info.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    // Kernels that do not tell: a mount point lies on another volume than its parent.
    struct stat here;
    struct stat above;
    return ::stat(encoded(folder).constData(), &here) != 0 ||
           ::stat(encoded(QFileInfo(folder).path()).constData(), &above) != 0 ||
           here.st_dev != above.st_dev;
}

// The folder where the volume that holds folder is mounted; empty, with error set, when folder
// cannot be resolved.
QString topdirOf(const QString& folder, int& error)
{
    char path[PATH_MAX];
    if (!::realpath(encoded(folder).constData(), path)) {
        error = errno;
        return {};
    }
    QString dir = QFile::decodeName(path);
    while (!isMountRoot(dir))
        dir = QFileInfo(dir).path();
    return dir;
}

// Makes path a folder of mode 0700 unless it is one already.
bool makeFolder(const QString& path, int& error)
{
    if (::mkdir(encoded(path).constData(), 0700) == 0 || errno == EEXIST)
        return true;
    error = errno;
    return false;
}

// A folder, and no link to one unless followLink is set.
// Makes path and the folders above it that are missing.
bool makePath(const QString& path, int& error)
{
    if (::mkdir(encoded(path).constData(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT || path == u"/") {
        error = errno;
        return false;
    }
    if (!makePath(QFileInfo(path).path(), error))
        return false;
    if (::mkdir(encoded(path).constData(), 0700) == 0 || errno == EEXIST)
        return true;
    error = errno;
    return false;
}

bool isFolder(const QString& path, int& error, bool followLink = false)
{
    struct stat info;
    if ((followLink ? ::stat(encoded(path).constData(), &info)
                    : ::lstat(encoded(path).constData(), &info)) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

// A volume's trash folder is used only when it is this user's own and no one else can write in
// it, so that nobody can slip another file or a link into it.
bool isOwnPrivateFolder(const QString& path, int& error)
{
    struct stat info;
    if (!isFolder(path, error) || !statOf(path, info))
        return false;
    if (info.st_uid != ::getuid() || (info.st_mode & 022) != 0) {
        error = EPERM;
        return false;
    }
    return true;
}

QString volumeTrash(const QString& topdir)
{
    return (topdir == u"/" ? QString() : topdir) + QStringLiteral("/.Trash-%1").arg(::getuid());
}

QString infoPath(const TrashFolder& trash, const QString& name)
{
    return trash.info() + u'/' + name + InfoSuffix;
}

QString filesPath(const TrashFolder& trash, const QString& name)
{
    return trash.files() + u'/' + name;
}

// The name NAME number n of file takes in the trash: the file's own name, then "song.2.mp3",
// "song.3.mp3", ... as file managers number them. It is shortened where its info's name would be
// too long for the file system.
QString trashName(const QString& fileName, int n)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    const auto candidate = [&] {
        return n == 1 ? stem + extension
                      : QStringLiteral("%1.%2%3").arg(stem).arg(n).arg(extension);
    };
    while (encoded(candidate() + InfoSuffix).size() > NAME_MAX && !stem.isEmpty())
        stem.chop(1);
    return candidate();
}

void writeAll(int fd, const QByteArray& bytes, const QString& file)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fileError(errno, file, FileAction::Trash);
        done += n;
    }
}

// The value of key in an info text; empty when it has none.
QByteArray infoValue(const QString& info, const QByteArray& key)
{
    QFile file(info);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The original place an info text names.
QString originalPath(const QString& info)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(infoValue(info, "Path")));
}

// An entry of a killed copy: its info without its file is removed, and so is an entry whose file
// is still at its name, since the new file never took that name.
void settleDeadEntry(const TrashFolder& trash, const QString& infoName)
{
    const QString info = trash.info() + u'/' + infoName;
    const QString kept = filesPath(trash, infoName.chopped(InfoSuffix.size()));
    struct stat inTrash;
    if (!statOf(kept, inTrash)) {
        if (errno == ENOENT)
            removeFile(info);
        return;
    }
    struct stat atName;
    if (statOf(originalPath(info), atName) && atName.st_dev == inTrash.st_dev &&
        atName.st_ino == inTrash.st_ino) {
        removeFile(kept);
        removeFile(info);
    }
}

// Whether the file system of trash makes hard links to file: a link under a hidden name, which
// is removed at once (or by the next copy, if this one is killed first).
bool linksWork(const QString& file, const TrashFolder& trash)
{
    const QString probe = trash.files() + u'/' + hiddenFileName(::getpid());
    if (::link(encoded(file).constData(), encoded(probe).constData()) != 0)
        return false;
    removeFile(probe);
    return true;
}

QString resolved(const QString& file)
{
    char path[PATH_MAX];
    return ::realpath(encoded(file).constData(), path) ? QFile::decodeName(path) : QString();
}

} // namespace

std::optional<TrashFolder> trashFor(const QString& folder, bool make, TrashProblem& problem)
{
    const auto fail = [&](const QString& at) {
        problem.folder = at;
        return std::nullopt;
    };
    int& error = problem.error;
    struct stat at;
    if (::stat(encoded(folder).constData(), &at) != 0) {
        error = errno;
        return fail(folder);
    }
    TrashFolder trash;
    const QString home = homeTrash();
    const bool atHome = deviceOfNearest(home) == at.st_dev;
    if (atHome) {
        trash.path = home;
        if (make && !makePath(QFileInfo(home).path(), error))
            return fail(QFileInfo(home).path());
    } else {
        const QString topdir = topdirOf(folder, error);
        if (topdir.isEmpty())
            return fail(folder);
        trash.path = volumeTrash(topdir);
    }
    if (make && !makeFolder(trash.path, error))
        return fail(trash.path);
    // The home trash is the user's own, and may be a link to a folder elsewhere.
    if (!(atHome ? isFolder(trash.path, error, true) : isOwnPrivateFolder(trash.path, error)))
        return fail(trash.path);
    for (const QString& inside : {trash.files(), trash.info()}) {
        if ((make && !makeFolder(inside, error)) || !isFolder(inside, error, atHome))
            return fail(inside);
    }
    return trash;
}

QStringList untrashable(const QStringList& targets)
{
    QStringList refused;
    QMap<QString, bool> linking; // by trash folder
    for (const QString& target : targets) {
        struct stat info;
        if (::stat(encoded(target).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            continue; // nothing is replaced
        const QString file = resolved(target);
        TrashProblem problem;
        const std::optional<TrashFolder> trash =
            file.isEmpty() ? std::nullopt : trashFor(QFileInfo(file).path(), true, problem);
        if (!trash) {
            refused.append(target);
            continue;
        }
        auto known = linking.find(trash->path);
        if (known == linking.end())
            known = linking.insert(trash->path, linksWork(file, *trash));
        if (!*known)
            refused.append(target);
    }
    return refused;
}

QString TrashedCopy::info() const
{
    return infoPath(folder, name);
}

std::optional<TrashedCopy> newestTrashedCopy(const QString& file)
{
    TrashProblem problem;
    const std::optional<TrashFolder> trash = trashFor(QFileInfo(file).path(), false, problem);
    if (!trash)
        return std::nullopt;
    std::optional<TrashedCopy> newest;
    std::pair<QString, qint64> newestWhen; // the deletion date, then when the info was written
    const QDir info(trash->info());
    for (const QString& entry : info.entryList({u'*' + InfoSuffix}, QDir::Files | QDir::Hidden)) {
        const QString path = info.filePath(entry);
        struct stat infoStat;
        struct stat kept;
        const QString name = entry.chopped(InfoSuffix.size());
        if (originalPath(path) != file || !statOf(path, infoStat) ||
            !statOf(filesPath(*trash, name), kept) || !S_ISREG(kept.st_mode))
            continue;
        const QString deleted = QString::fromUtf8(infoValue(path, "DeletionDate"));
        const std::pair<QString, qint64> when{
            deleted, qint64(infoStat.st_mtim.tv_sec) * 1000000000 + infoStat.st_mtim.tv_nsec};
        if (!newest || when > newestWhen) {
            newest = TrashedCopy{*trash, name, deleted};
            newestWhen = when;
        }
    }
    return newest;
}

QString inTrashText(const QStringList& files)
{
    if (files.isEmpty())
        return {};
    if (files.size() == 1)
        return QStringLiteral("The earlier \"%1\" is in the trash.")
            .arg(QFileInfo(files.first()).fileName());
    return QStringLiteral("%1 earlier parts are in the trash.").arg(files.size());
}

QByteArray trashInfoText(const QString& file)
{
    return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(encoded(file), "/") + "\nDeletionDate=" +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
           "\n";
}

TrashEntry::TrashEntry(const QString& file) : m_file(file)
{
    TrashProblem problem;
    const std::optional<TrashFolder> trash = trashFor(QFileInfo(file).path(), true, problem);
    if (!trash)
        throw fileError(problem.error, problem.folder, FileAction::Create);
    m_folder = *trash;
    struct stat info;
    if (!statOf(file, info))
        throw fileError(errno, file, FileAction::Trash);
    m_device = info.st_dev;
    m_inode = info.st_ino;

    m_journal = m_folder.info() + u'/' + hiddenFileName(::getpid());
    const int fd =
        ::open(encoded(m_journal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw fileError(errno, file, FileAction::Trash);
    FileHandle journal(fd, file, FileAction::Trash);
    try {
        writeAll(journal.fd(), trashInfoText(file), file);
        if (::fsync(journal.fd()) != 0)
            throw fileError(errno, file, FileAction::Trash);
        journal.close();
        reserveName();
    } catch (const SurgeryError&) {
        removeFile(m_journal);
        throw;
    }
}

void TrashEntry::reserveName()
{
    const QString fileName = QFileInfo(m_file).fileName();
    for (int n = 1; n <= MostNames; ++n) {
        const QString name = trashName(fileName, n);
        const QString info = infoPath(m_folder, name);
        // The info's link reserves NAME, as an exclusive create would.
        if (::link(encoded(m_journal).constData(), encoded(info).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            throw fileError(errno, m_file, FileAction::Trash);
        }
        if (::link(encoded(m_file).constData(), encoded(filesPath(m_folder, name)).constData()) ==
            0) {
            m_name = name;
            return;
        }
        const int error = errno;
        removeFile(info);
        if (error != EEXIST)
            throw fileError(error, m_file, FileAction::Trash);
    }
    throw fileError(EEXIST, m_file, FileAction::Trash);
}

TrashEntry::~TrashEntry()
{
    if (!m_open)
        return;
    // The file first: an info left without it is removed by the next copy.
    struct stat info;
    const QString kept = filesPath(m_folder, m_name);
    if (statOf(kept, info) && info.st_dev == m_device && info.st_ino == m_inode)
        removeFile(kept);
    removeFile(infoPath(m_folder, m_name));
    removeFile(m_journal);
}

void TrashEntry::forget()
{
    removeFile(m_journal);
    m_open = false;
}

void TrashEntry::keep()
{
    forget();
}

void TrashEntry::putBack()
{
    // Should the old file not get its name back, it stays in the trash, whole.
    if (::rename(encoded(filesPath(m_folder, m_name)).constData(), encoded(m_file).constData()) ==
        0)
        removeFile(infoPath(m_folder, m_name));
    forget();
}

void flushTrash(const TrashFolder& trash)
{
    flushFolderEntries(trash.files());
    flushFolderEntries(trash.info());
}

void removeDeadTrashEntries(const QString& folder)
{
    TrashProblem problem;
    const std::optional<TrashFolder> trash = trashFor(folder, false, problem);
    if (!trash)
        return;
    const QDir info(trash->info());
    const QStringList journals =
        info.entryList({QStringLiteral(".Varnosk-*.part")}, QDir::Files | QDir::Hidden);
    QStringList entries; // read only when a dead journal links to one
    for (const QString& name : journals) {
        if (!isDeadLeftover(info.path(), name))
            continue;
        const QString journal = info.filePath(name);
        struct stat linked;
        if (statOf(journal, linked) && linked.st_nlink > 1) {
            if (entries.isEmpty())
                entries = info.entryList({u'*' + InfoSuffix}, QDir::Files | QDir::Hidden);
            for (const QString& entry : entries) {
                struct stat candidate;
                if (statOf(info.filePath(entry), candidate) && candidate.st_ino == linked.st_ino &&
                    candidate.st_dev == linked.st_dev)
                    settleDeadEntry(*trash, entry);
            }
        }
        removeFile(journal);
    }
    // Probes of killed checks.
    removeStaleLeftovers(trash->files());
}
