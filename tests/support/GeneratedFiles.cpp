/*
 * Makes reproducible test bytes, reads and writes whole files or single places in them, and drops
 * root rights for a scope. A file that cannot be opened throws, so a broken setup does not pass
 * for a result.
 */
#include "GeneratedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

namespace {

// Each step can be undone (xor with a shifted copy, multiplication by an odd number), so different
// inputs give different words. 0 stays 0.
quint64 mix(quint64 value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

void openOrFail(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode))
        throw std::runtime_error("cannot open " + file.fileName().toStdString());
}

// An ordinary account that exists on every Debian system.
constexpr uid_t NobodyId = 65534;

} // namespace

QByteArray patternBytes(qint64 size, quint64 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 k = 0; k < size; k += 8) {
        // The shift leaves the low byte to the seed, so seeds below 256 never meet another block's
        // input: block 1 with seed 1 mixes 257.
        const quint64 word = mix((quint64(k / 8) << 8) ^ seed);
        // The last block may be partial: with size 10, block 1 gives bytes 8 and 9 only.
        for (qint64 j = 0; j < 8 && k + j < size; ++j)
            bytes[k + j] = char(word >> (8 * j));
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    openOrFail(file, QIODevice::WriteOnly | QIODevice::Truncate);
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    openOrFail(file, QIODevice::ReadOnly);
    return file.readAll();
}

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

QString sparseFilesFolder()
{
    const QFileInfo shared("/dev/shm");
    return shared.isDir() && shared.isWritable() ? shared.filePath() : QDir::tempPath();
}

void makeSparseFile(const QString& path, qint64 length)
{
    QFile file(path);
    openOrFail(file, QIODevice::WriteOnly | QIODevice::Truncate);
    // Growing an empty file without writing to it leaves a hole that reads as zeros.
    if (!file.resize(length))
        throw std::runtime_error("cannot size " + path.toStdString());
}

void writeAt(const QString& path, qint64 position, const QByteArray& bytes)
{
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly alone would truncate the file.
    openOrFail(file, QIODevice::ReadWrite);
    // Position 1 is offset 0.
    if (!file.seek(position - 1) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write into " + path.toStdString());
}

QByteArray readAt(const QString& path, qint64 position, qint64 size)
{
    QFile file(path);
    openOrFail(file, QIODevice::ReadOnly);
    if (!file.seek(position - 1))
        throw std::runtime_error("cannot seek in " + path.toStdString());
    // Near the end of the file this returns fewer than size bytes.
    return file.read(size);
}

UnprivilegedScope::UnprivilegedScope()
{
    if (::geteuid() != 0)
        return;
    // The group goes first, because changing it needs the root rights that seteuid gives up. Only
    // the effective ids change, which lets the destructor go back.
    if (::setegid(NobodyId) != 0 || ::seteuid(NobodyId) != 0)
        throw std::runtime_error("cannot act as an ordinary user");
    m_switched = true;
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (m_switched) {
        // The reverse order: root must be regained before the group can be restored.
        [[maybe_unused]] const int userRestored = ::seteuid(0);
        [[maybe_unused]] const int groupRestored = ::setegid(0);
    }
}

QString freshFolder(const QString& parent)
{
    static int made = 0;
    const QString folder = parent + QStringLiteral("/out%1").arg(++made);
    QDir().mkdir(folder);
    return folder;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
