#include "surgery/Restore.h"

#include "surgery/CopyGuard.h"
#include "surgery/HiddenOutput.h"
#include "surgery/Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

// The file as the trash names it: absolute, the links on its way resolved. A file that is gone
// is named in its folder, resolved.
QString trashedName(const QString& file)
{
    char path[PATH_MAX];
    if (::realpath(QFile::encodeName(file).constData(), path))
        return QFile::decodeName(path);
    const QFileInfo info(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    if (::realpath(QFile::encodeName(info.path()).constData(), path))
        return QDir(QFile::decodeName(path)).filePath(info.fileName());
    return info.filePath();
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

Restored restoreFromTrash(const QString& file, const ChunkFiles& files)
{
    const CopyGuard running;
    const QString name = trashedName(file);
    const std::optional<TrashedCopy> copy = newestTrashedCopy(name);
    if (!copy)
        throw SurgeryError(SurgeryError::FileNotFound,
                           QStringLiteral("Cannot restore \"%1\": the trash holds no earlier copy "
                                          "of it.")
                               .arg(file));
    Restored restored{name, copy->deletedAt, false};
    // The file at the name goes to the trash, and that is on the disk, before the copy takes its
    // place; should that fail, the entry is withdrawn and the file stays.
    std::unique_ptr<TrashEntry> current;
    if (QFileInfo::exists(name)) {
        current = std::make_unique<TrashEntry>(name);
        flushTrash(current->folder());
    }
    files.replace(copy->file(), name);
    QFile::remove(copy->info());
    if (current) {
        current->keep();
        restored.replacedTrashed = true;
    }
    flushFolderEntries(QFileInfo(name).path());
    flushTrash(copy->folder);
    return restored;
}

QString restoredLine(const Restored& restored)
{
    const QDateTime when = QDateTime::fromString(restored.deletedAt, Qt::ISODate);
    const QString as = when.isValid() ? QStringLiteral(" as it was on %1 at %2")
                                            .arg(when.toString(QStringLiteral("yyyy-MM-dd")),
                                                 when.toString(QStringLiteral("hh:mm:ss")))
                                      : QString();
    const QString line = QStringLiteral("Restored \"%1\"%2").arg(nameOf(restored.file), as);
    return restored.replacedTrashed
               ? line + QStringLiteral("; the file it replaced is in the trash.")
               : line + u'.';
}
