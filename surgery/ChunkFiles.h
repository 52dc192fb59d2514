#pragma once

#include "base/SurgeryError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Every byte the cut, the divide and the join move goes through ChunkFiles. Positions are 1-based
// and exact 64-bit numbers. A call given a path opens its file, makes one transfer and closes it
// again; a file a copy writes is held open by its writer and reached through its descriptor.

inline constexpr qint64 ChunkSize = 1048576;

using Chunk = QByteArray;
// Element k of a list read from position start holds the bytes from start + k * ChunkSize
// (k counted from 0 here).
using ChunkList = QList<Chunk>;

// How ReadChunks splits a range of size bytes: the number of elements it yields.
qint64 chunkCount(qint64 size);

// Fault seam: asked before every transfer; a non-zero answer is the errno that the transfer then
// fails with, as if the system had refused it.
class IoFaults
{
public:
    virtual ~IoFaults() = default;
    virtual int failure(FileAction action, const QString& path) = 0;
    // The bytes free on the volume of folder as the seam reports them; -1 for the true figure.
    virtual qint64 freeBytes(const QString& folder)
    {
        Q_UNUSED(folder);
        return -1;
    }
};

class ChunkFiles
{
public:
    // Called between chunks, on the thread that copies: a copy can be watched or stopped there
    // (by throwing).
    using Checkpoint = std::function<void()>;

    ChunkFiles() = default;
    explicit ChunkFiles(Checkpoint checkpoint, IoFaults* faults = nullptr);

    // size bytes from position start. A range running past the end of the file is an error, as
    // is a path that names no regular file.
    Chunk ReadChunk(const QString& path, qint64 start, qint64 size) const;

    // Writes buffer at position; a missing file is created, writing past the end lengthens it.
    void WriteChunk(const QString& path, qint64 position, const Chunk& buffer) const;

    // The range as chunks of ChunkSize bytes (the last may be shorter, a range of 0 or less than
    // one chunk gives one element), with a checkpoint after each full chunk of a range of a chunk
    // or more.
    void ReadChunks(const QString& path, ChunkList& list, qint64 start, qint64 size) const;

    // The size of a regular file; a folder, a pipe, a socket or a device is refused.
    qint64 FileLength(const QString& path) const;

    void checkpoint() const;

    // Asked after every chunk a copy writes, whatever its beat, and once more before the copy's
    // outputs take their targets' places: true stops the copy there, which then fails and
    // removes what it wrote. It may read a flag that a signal handler sets; a transfer that the
    // signal interrupts asks too before it goes on.
    using StopRequest = std::function<bool()>;
    void setStopRequest(StopRequest request) { m_stopRequest = std::move(request); }
    // Throws SurgeryError (UserInterrupt) when a stop is requested.
    void stopIfRequested() const;

    // The bytes free for a user without special rights on the volume of folder; -1 when it
    // cannot be told.
    qint64 freeBytes(const QString& folder) const;

    // A file that a copy replaces goes to the trash; a copy that cannot put it there fails,
    // unless the user has allowed it to be replaced without.
    void allowReplaceWithoutTrash(bool allowed) { m_replaceWithoutTrash = allowed; }
    bool replaceWithoutTrashAllowed() const { return m_replaceWithoutTrash; }
    // Told, on the copy's thread, of each file in the trash once the copy is complete.
    using TrashReport = std::function<void(const QString& file)>;
    void setTrashReport(TrashReport report) { m_trashReport = std::move(report); }
    void reportTrashed(const QString& file) const;

    // Transfers through a file that is already open as fd; path names it in errors.
    // Writes buffer at offset (from 0), as WriteChunk does.
    void writeAt(int fd, qint64 offset, const Chunk& buffer, const QString& path) const;
    // Flushes the file's bytes and metadata to the disk.
    void flush(int fd, const QString& path) const;

    // Puts from in place of to in one atomic step.
    void replace(const QString& from, const QString& to) const;

    // The errno a transfer of this kind is to fail with, as the fault seam scripts it; 0 for none.
    int injectedFailure(FileAction action, const QString& path) const;

private:
    void askFaultSeam(FileAction action, const QString& path) const;

    Checkpoint m_checkpoint;
    StopRequest m_stopRequest;
    TrashReport m_trashReport;
    bool m_replaceWithoutTrash = false;
    IoFaults* m_faults = nullptr;
};
