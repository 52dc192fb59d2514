#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <thread>

// Paths that name no regular file, as a user may pass them to a job.

// A named pipe at path that nothing writes to: opening it to read would wait for a writer.
void makePipe(const QString& path);

// A named pipe at path that a thread keeps writing to while it lives, as a program that streams
// into it would; what it writes waits in the pipe until someone reads it. The pipe goes with it.
class WrittenPipe
{
public:
    explicit WrittenPipe(const QString& path);
    ~WrittenPipe();
    WrittenPipe(const WrittenPipe&) = delete;
    WrittenPipe& operator=(const WrittenPipe&) = delete;

private:
    void keepWriting();

    QString m_path;
    int m_fd = -1;
    std::atomic<bool> m_stop = false;
    std::thread m_writer;
};

// A path that names no regular file while it lives, of one of kinds(): a pipe without a writer, a
// pipe with one, or a folder made at path, or a device, which is /dev/zero whatever path says.
class NotAFile
{
public:
    static QStringList kinds();

    NotAFile(const QString& kind, const QString& path);
    ~NotAFile();
    NotAFile(const NotAFile&) = delete;
    NotAFile& operator=(const NotAFile&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_kind;
    QString m_path;
    std::optional<WrittenPipe> m_writer;
};
