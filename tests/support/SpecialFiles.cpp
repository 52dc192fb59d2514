/*
 * Makes paths that are no regular files and clears away those it made. A WrittenPipe owns a pipe,
 * its descriptor and a thread that keeps it full; NotAFile picks a kind by its text and holds a
 * WrittenPipe only for the pipe with a writer.
 */
#include "SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

void makePipe(const QString& path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
        qFatal("cannot make the pipe %s", qPrintable(path));
}

WrittenPipe::WrittenPipe(const QString& path) : m_path(path)
{
    makePipe(path);
    // Read and write: a writer that needs no reader to open, and never one that ends the pipe.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        qFatal("cannot open the pipe %s", qPrintable(path));
    // Started last, since the thread uses m_fd at once.
    m_writer = std::thread([this] { keepWriting(); });
}

WrittenPipe::~WrittenPipe()
{
    m_stop = true;
    // The thread must have ended before the descriptor closes, or it could write to a closed or
    // reused one. It sees m_stop within about 20 ms, even when the pipe is full.
    m_writer.join();
    ::close(m_fd);
    QFile::remove(m_path);
}

void WrittenPipe::keepWriting()
{
    const char bytes[4096] = {'I', 'D', '3'};
    while (!m_stop) {
        if (::write(m_fd, bytes, sizeof bytes) >= 0 || errno == EINTR)
            continue;
        // Full: wait until a reader makes room, looking now and then whether to stop.
        pollfd room{m_fd, POLLOUT, 0};
        ::poll(&room, 1, 20);
    }
}

QStringList NotAFile::kinds()
{
    return {"pipe without a writer", "pipe with a writer", "device", "folder"};
}

NotAFile::NotAFile(const QString& kind, const QString& path) : m_kind(kind), m_path(path)
{
    if (kind == "pipe without a writer")
        makePipe(path);
    else if (kind == "pipe with a writer")
        m_writer.emplace(path);
    else if (kind == "device")
        m_path = QStringLiteral("/dev/zero");
    else if (kind != "folder" || !QDir().mkpath(path))
        qFatal("cannot make a %s at %s", qPrintable(kind), qPrintable(path));
}

// The pipe with a writer is removed by m_writer's own destructor, and the device is left alone.
// rmdir takes the folder only if it is still empty.
NotAFile::~NotAFile()
{
    if (m_kind == "pipe without a writer")
        QFile::remove(m_path);
    else if (m_kind == "folder")
        QDir().rmdir(m_path);
}
