/*
 * Walks a folder once into a sorted map of names and digests, so that two snapshots compare
 * without going back to the disk.
 */
#include "FolderSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    // A fixed marker lets the walk go on, and a file that stops being readable shows as changed.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

FolderSnapshot::FolderSnapshot(const QString& folder)
{
    const QDir root(folder);
    // Without System, broken links and pipes would be left out. Links to folders are listed but
    // not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = root.relativeFilePath(path);
        // A link to a folder falls through to "special"; a link to a file gets the digest of its
        // target.
        if (info.isDir() && !info.isSymLink())
            m_entries.insert(name + u'/', QByteArray());
        else if (info.isFile())
            m_entries.insert(name, digestOf(path));
        else // a pipe or a device, whose reading could wait for ever
            m_entries.insert(name, QByteArrayLiteral("special"));
    }
}

QStringList FolderSnapshot::changesTo(const FolderSnapshot& now) const
{
    // Names from both sides, each once. A file "a" replaced by a folder gives "-a" and "+a/",
    // since folders carry the slash in their key.
    QStringList names = m_entries.keys() + now.m_entries.keys();
    names.sort();
    names.removeDuplicates();
    QStringList changes;
    for (const QString& name : names) {
        if (!m_entries.contains(name))
            changes.append(u'+' + name);
        else if (!now.m_entries.contains(name))
            changes.append(u'-' + name);
        else if (m_entries.value(name) != now.m_entries.value(name))
            changes.append(u'~' + name);
    }
    return changes;
}
