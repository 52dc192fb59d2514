#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A trash folder read as a file manager reads it: every info/NAME.trashinfo, parsed, with the
// bytes of its files/NAME.
struct TrashedFile
{
    QString name;        // NAME
    QString header;      // the first line, "[Trash Info]" when well formed
    QString path;        // Path=, percent-decoded
    QString dateText;    // DeletionDate= as written
    QDateTime deletedAt; // that date read as local time; invalid when it does not parse
    bool hasFile = false;
    QByteArray bytes; // of files/NAME
};

struct TrashContents
{
    explicit TrashContents(const QString& trashFolder);

    QList<TrashedFile> entries;
    QStringList hiddenFiles; // in info/ and files/, left by a killed copy until the next one

    // The entries whose info has no file.
    QStringList orphans() const;
    // The entries that put back path with exactly bytes.
    int holding(const QString& path, const QByteArray& bytes) const;
    // Each entry as "path: N bytes" (or "path: no file"), sorted: a summary to compare.
    QStringList summary() const;
};

// Where the home trash is for the test's XDG_DATA_HOME.
QString homeTrashFolder();

// Points XDG_DATA_HOME at folder/data for the life of the scope.
class DataHomeScope
{
public:
    explicit DataHomeScope(const QString& folder);
    ~DataHomeScope();
    DataHomeScope(const DataHomeScope&) = delete;
    DataHomeScope& operator=(const DataHomeScope&) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};
