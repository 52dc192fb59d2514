#pragma once

#include <QByteArray>
#include <QString>

// Bytes that differ from position to position with no short period, so that a byte copied from or
// to the wrong place shows. Byte k (from 0) of patternBytes(n, seed) is the same for every n.
QByteArray patternBytes(qint64 size, quint64 seed = 1);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
bool fileExists(const QString& path);

// A folder for huge sparse files: memory-backed where the system has one, because reading the
// holes of a sparse file there costs no disk work and no page cache.
QString sparseFilesFolder();

// A file of length bytes that takes almost no disk space: zeros, except for the marks written
// into it with writeAt.
void makeSparseFile(const QString& path, qint64 length);
void writeAt(const QString& path, qint64 position, const QByteArray& bytes); // position from 1
QByteArray readAt(const QString& path, qint64 position, qint64 size);        // position from 1

// A new empty folder in parent, named "out" and a number not used before in this process.
QString freshFolder(const QString& parent);

// The files of a folder, hidden ones included (a left-over temporary shows), sorted by name.
QStringList folderEntries(const QString& folder);

// While it lives, the process acts as an ordinary user when it runs as root, so that folders
// without write permission refuse it as they would refuse the real user.
class UnprivilegedScope
{
public:
    UnprivilegedScope();
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

private:
    bool m_switched = false;
};
