#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Every entry under a folder with a digest of its content, taken before and after an action to
// show exactly what the action changed on the disk.
class FolderSnapshot
{
public:
    explicit FolderSnapshot(const QString& folder);

    // What differs in now, entry by entry in name order: "+name" for a new entry, "-name" for
    // one that is gone, "~name" for a file whose bytes changed. Names are relative to the
    // folder; subfolders end with "/".
    QStringList changesTo(const FolderSnapshot& now) const;

private:
    QMap<QString, QByteArray> m_entries; // relative name -> SHA-256 of the bytes
};
