#pragma once

#include "base/SurgeryError.h"

#include <QString>

// Owns one open file descriptor. The path and the action name the file in the errors it reports.
class FileHandle
{
public:
    // Opens path with flags (a new file may get the mode 0666, less the umask); a refusal is
    // thrown as the file error of action.
    FileHandle(const QString& path, int flags, FileAction action);
    // Takes over fd, which may be -1 for none.
    FileHandle(int fd, const QString& path, FileAction action);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const;

    // A written file is closed explicitly, because close can report a late write error.
    void close();

private:
    QString m_path;
    FileAction m_action;
    int m_fd = -1;
};
