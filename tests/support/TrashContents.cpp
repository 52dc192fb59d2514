/*
 * Reads a trash folder once, at construction, into a list of entries that the other methods only
 * query. The info files lead: each gives one entry, which is then matched with the file of the
 * same name under files. The rest finds the home trash from XDG_DATA_HOME and redirects that
 * variable for the length of a scope.
 */
#include "TrashContents.h"

#include <QDir>
#include <QFile>

TrashContents::TrashContents(const QString& trashFolder)
{
    const QDir info(trashFolder + QStringLiteral("/info"));
    const QDir files(trashFolder + QStringLiteral("/files"));
    for (const QString& name : info.entryList({"*.trashinfo"}, QDir::Files, QDir::Name)) {
        TrashedFile entry;
        // The info file a.txt.trashinfo belongs to files/a.txt.
        entry.name = name.chopped(int(qstrlen(".trashinfo")));
        QFile text(info.filePath(name));
        if (text.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = text.readAll().split('\n');
            entry.header = QString::fromUtf8(lines.value(0));
            for (const QByteArray& line : lines) {
                // The path is percent-encoded in the file's own name encoding, so it is decoded to
                // bytes first and to text after.
                if (line.startsWith("Path="))
                    entry.path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
                if (line.startsWith("DeletionDate=")) {
                    entry.dateText = QString::fromLatin1(line.mid(13));
                    // A date in another form leaves deletedAt invalid, while dateText still shows
                    // what was written.
                    entry.deletedAt = QDateTime::fromString(entry.dateText,
                                                            QStringLiteral("yyyy-MM-ddThh:mm:ss"));
                }
            }
        }
        QFile kept(files.filePath(entry.name));
        entry.hasFile = kept.exists();
        // A trashed folder exists but does not open as a file, so its bytes stay empty.
        if (entry.hasFile && kept.open(QIODevice::ReadOnly))
            entry.bytes = kept.readAll();
        entries.append(entry);
    }
    for (const QDir& dir : {info, files})
        hiddenFiles += dir.entryList({".Varnosk-*"}, QDir::Files | QDir::Hidden);
}

QStringList TrashContents::orphans() const
{
    QStringList names;
    for (const TrashedFile& entry : entries) {
        if (!entry.hasFile)
            names.append(entry.name);
    }
    return names;
}

int TrashContents::holding(const QString& path, const QByteArray& bytes) const
{
    int count = 0;
    for (const TrashedFile& entry : entries)
        count += entry.path == path && entry.hasFile && entry.bytes == bytes;
    return count;
}

QStringList TrashContents::summary() const
{
    QStringList lines;
    for (const TrashedFile& entry : entries)
        lines.append(entry.hasFile
                         ? QStringLiteral("%1: %2 bytes").arg(entry.path).arg(entry.bytes.size())
                         : entry.path + QStringLiteral(": no file"));
    // Sorted by the text, so the result does not depend on the names the entries got in the trash.
    lines.sort();
    return lines;
}

QString homeTrashFolder()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty variable counts as unset.
    return (data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : data) +
           QStringLiteral("/Trash");
}

DataHomeScope::DataHomeScope(const QString& folder)
    : m_before(qgetenv("XDG_DATA_HOME")), m_wasSet(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    // The variable holds for the whole process and the programs it starts, so nested scopes must
    // end in reverse order.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
}

DataHomeScope::~DataHomeScope()
{
    // A variable that was set but empty is put back as such, not removed.
    if (m_wasSet)
        qputenv("XDG_DATA_HOME", m_before);
    else
        qunsetenv("XDG_DATA_HOME");
}
