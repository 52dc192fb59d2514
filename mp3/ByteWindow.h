#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

// Reads the bytes of a file, or of memory, a stretch at a time. A file is read through a buffer
// of its own that moves along it: reading a file in large pieces into one buffer costs far less
// than mapping it, whose every page costs a fault and a TLB entry.
class ByteWindow
{
public:
    explicit ByteWindow(QByteArrayView bytes);
    // Takes ownership of fd. Throws SurgeryError when the file cannot be read.
    ByteWindow(int fd, const QString& path);
    // Opens path for reading, a regular file only. Throws SurgeryError when it names anything
    // else or cannot be opened or read.
    explicit ByteWindow(const QString& path);
    ~ByteWindow();
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    qint64 size() const { return m_size; }

    // The bytes from at on, at most count of them (fewer at the end); valid until the next call.
    // Throws SurgeryError when the file cannot be read.
    QByteArrayView view(qint64 at, qint64 count);

    // The bytes from at on that are at hand, as many as the buffer holds (at least one, unless at
    // is the end): for reading along the file without asking for a length.
    QByteArrayView viewAhead(qint64 at);

    // The bytes from at on, at most count of them, as a copy of any size.
    QByteArray copy(qint64 at, qint64 count);

    // Told of every view handed out, where it starts and how long it is: for tests of how far a
    // reader goes.
    using ReadWatch = std::function<void(qint64 at, qint64 count)>;
    void watchReads(ReadWatch watch) { m_watch = std::move(watch); }

    // The longest stretch one view gives at once.
    static constexpr qint64 stretch = 1 << 20;

private:
    void fill(qint64 at);

    QByteArrayView m_memory;
    int m_fd = -1;
    QString m_path;
    qint64 m_size = 0;
    QByteArray m_buffer;
    qint64 m_bufferAt = 0;
    qint64 m_bufferBytes = 0;
    ReadWatch m_watch;
};
