/*
 * Moves bytes between files and memory, asking the optional fault seam ahead of each read, write,
 * flush and rename so that a scripted errno is reported just like a real one. ReadChunks is built
 * on ReadChunk and WriteChunk on writeAt, which also serves a descriptor the caller keeps open.
 * Positions count from 1 and turn into offsets from 0 at the system call, except in writeAt, which
 * takes an offset. Both transfer loops continue after a short transfer and ask for a stop when a
 * signal interrupts them.
 */
#include "surgery/ChunkFiles.h"

#include "base/RegularFile.h"
#include "surgery/FileHandle.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

void requirePosition(qint64 position, const QString& path, FileAction action)
{
    if (position < 1)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot %1 \"%2\" at position %3: positions start at 1.")
                               .arg(action == FileAction::Read ? "read" : "write", path)
                               .arg(position));
}

// Every byte equals its neighbour and the first is 0; memcmp makes this as fast as a copy.
bool allZero(const Chunk& buffer)
{
    // The buffer must not be empty: front() needs a byte, and a size of 0 would turn into a huge
    // count for memcmp. For the bytes 0 0 5, memcmp sets 0 0 against 0 5 and finds the difference.
    return buffer.front() == 0 &&
           std::memcmp(buffer.constData(), buffer.constData() + 1, size_t(buffer.size() - 1)) == 0;
}

} // namespace

qint64 chunkCount(qint64 size)
{
    // An empty range still counts as one chunk, matching the single empty element ReadChunks
    // yields. A size of 1048576 gives 1, and 1048577 gives 2.
    if (size < ChunkSize)
        return 1;
    return size / ChunkSize + (size % ChunkSize != 0 ? 1 : 0);
}

// faults is borrowed and never deleted here, so it must outlive this object.
ChunkFiles::ChunkFiles(Checkpoint checkpoint, IoFaults* faults)
    : m_checkpoint(std::move(checkpoint)), m_faults(faults)
{
}

int ChunkFiles::injectedFailure(FileAction action, const QString& path) const
{
    return m_faults ? m_faults->failure(action, path) : 0;
}

void ChunkFiles::askFaultSeam(FileAction action, const QString& path) const
{
    if (const int error = injectedFailure(action, path))
        throw fileError(error, path, action);
}

Chunk ChunkFiles::ReadChunk(const QString& path, qint64 start, qint64 size) const
{
    if (size < 0)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot read \"%1\": a negative number of bytes (%2) "
                                          "was asked for.")
                               .arg(path)
                               .arg(size));
    requirePosition(start, path, FileAction::Read);
    qint64 end = 0;
    // end is the position of the last byte: start 11 and size 5 give 10 + 5 = 15. This check also
    // keeps start - 1 + done from overflowing in the loop, where done stays below size.
    if (__builtin_add_overflow(start - 1, size, &end))
        throw SurgeryError(
            SurgeryError::Overflow,
            QStringLiteral("Cannot read \"%1\": the range asked for is too large.").arg(path));

    askFaultSeam(FileAction::Read, path);
    FileHandle file(openRegularFile(path), path, FileAction::Read);
    Chunk buffer(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(file.fd(), buffer.data() + done, size_t(size - done), start - 1 + done);
        // An interrupted call moved no bytes, so the same range is asked for again unless a stop
        // is requested.
        if (n < 0 && errno == EINTR) {
            stopIfRequested();
            continue;
        }
        if (n < 0)
            throw fileError(errno, path, FileAction::Read);
        if (n == 0)
            break;
        done += n;
    }
    if (done < size)
        throw SurgeryError(SurgeryError::ReadPastEnd,
                           QStringLiteral("Cannot read \"%1\": bytes %2 to %3 were asked for, but "
                                          "the file ends at byte %4.")
                               .arg(path)
                               .arg(start)
                               .arg(end)
                               .arg(file.size()));
    return buffer;
}

void ChunkFiles::WriteChunk(const QString& path, qint64 position, const Chunk& buffer) const
{
    requirePosition(position, path, FileAction::Write);
    FileHandle file(path, O_WRONLY | O_CREAT, FileAction::Write);
    writeAt(file.fd(), position - 1, buffer, path);
    file.close();
}

void ChunkFiles::writeAt(int fd, qint64 offset, const Chunk& buffer, const QString& path) const
{
    askFaultSeam(FileAction::Write, path);
    // Zeros beyond the end need no disk space: lengthening the file reads back the same bytes,
    // and a sparse source stays sparse in its copies.
    struct stat info;
    // The offset test means ftruncate can only lengthen: 50 zeros at offset 120 of a 100-byte file
    // make it 170 bytes long. Zeros that start inside the file must really be written, since they
    // replace bytes already there. If fstat fails, the ordinary write below takes over.
    if (!buffer.isEmpty() && allZero(buffer) && ::fstat(fd, &info) == 0 && offset >= info.st_size) {
        if (::ftruncate(fd, offset + buffer.size()) != 0)
            throw fileError(errno, path, FileAction::Write);
        return;
    }
    qint64 done = 0;
    while (done < buffer.size()) {
        const ssize_t n =
            ::pwrite(fd, buffer.constData() + done, size_t(buffer.size() - done), offset + done);
        if (n < 0 && errno == EINTR) {
            stopIfRequested();
            continue;
        }
        if (n < 0)
            throw fileError(errno, path, FileAction::Write);
        done += n;
    }
}

void ChunkFiles::flush(int fd, const QString& path) const
{
    askFaultSeam(FileAction::Sync, path);
    if (::fsync(fd) != 0)
        throw fileError(errno, path, FileAction::Sync);
}

void ChunkFiles::ReadChunks(const QString& path, ChunkList& list, qint64 start, qint64 size) const
{
    // Filled apart from list, so a read that throws leaves the caller's list as it was.
    ChunkList chunks;
    if (ChunkSize > size) {
        chunks.append(ReadChunk(path, start, size));
    } else {
        // A size of 2500000 gives n = 2 and leaves 402848 bytes for a third chunk at start +
        // 2097152. An exact multiple leaves nothing over and adds no empty chunk.
        const qint64 n = size / ChunkSize;
        chunks.reserve(n + 1);
        for (qint64 i = 0; i < n; ++i) {
            chunks.append(ReadChunk(path, start + i * ChunkSize, ChunkSize));
            checkpoint();
        }
        if (n * ChunkSize < size)
            chunks.append(ReadChunk(path, start + n * ChunkSize, size - n * ChunkSize));
    }
    list = std::move(chunks);
}

qint64 ChunkFiles::FileLength(const QString& path) const
{
    return regularFileSize(path);
}

void ChunkFiles::checkpoint() const
{
    if (m_checkpoint)
        m_checkpoint();
}

void ChunkFiles::stopIfRequested() const
{
    if (m_stopRequest && m_stopRequest())
        throw SurgeryError(SurgeryError::UserInterrupt,
                           QStringLiteral("The copy was stopped before it was complete."));
}

void ChunkFiles::replace(const QString& from, const QString& to) const
{
    askFaultSeam(FileAction::Replace, to);
    // rename works only within one file system, so both paths must lie on the same one.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw fileError(errno, to, FileAction::Replace);
}

qint64 ChunkFiles::freeBytes(const QString& folder) const
{
    if (m_faults) {
        if (const qint64 scripted = m_faults->freeBytes(folder); scripted >= 0)
            return scripted;
    }
    struct statvfs volume;
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0)
        return -1;
    // f_bavail counts units of f_frsize bytes: 1000 of them at 4096 give 4096000.
    return qint64(volume.f_bavail) * qint64(volume.f_frsize);
}

void ChunkFiles::reportTrashed(const QString& file) const
{
    if (m_trashReport)
        m_trashReport(file);
}
