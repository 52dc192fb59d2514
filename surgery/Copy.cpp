#include "surgery/Copy.h"

#include "surgery/CopyGuard.h"
#include "surgery/ProgressSink.h"
#include "surgery/ReplacementFile.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace {

struct FileIdentity
{
    dev_t device;
    ino_t inode;
};

std::vector<FileIdentity> sourcesOf(const CopyPlan& plan)
{
    std::vector<FileIdentity> sources;
    for (const Output& output : plan.outputs) {
        for (const Piece& piece : output.pieces) {
            if (piece.isHeld())
                continue;
            struct stat info;
            if (::stat(QFile::encodeName(piece.source).constData(), &info) != 0)
                throw fileError(errno, piece.source, FileAction::Read);
            sources.push_back({info.st_dev, info.st_ino});
        }
    }
    return sources;
}

bool isOneOf(const QString& path, const std::vector<FileIdentity>& files)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return std::any_of(files.begin(), files.end(), [&](const FileIdentity& file) {
        return file.device == info.st_dev && file.inode == info.st_ino;
    });
}

// One file the copy writes. A target that is one of the copy's sources (under its own name, a
// link or a hard link) is built as a replacement that takes its place at commit(); any other is
// written in place and ends where its new bytes end.
class OutputFile
{
public:
    OutputFile(const QString& target, bool isSource, const ChunkFiles& files)
        : m_files(files), m_target(target)
    {
        if (isSource)
            m_replacement = std::make_unique<ReplacementFile>(target, files);
    }

    void append(const Chunk& chunk)
    {
        if (m_replacement)
            m_replacement->write(m_written + 1, chunk);
        else
            m_files.WriteChunk(m_target, m_written + 1, chunk,
                               m_written == 0 ? ExistingBytes::Drop : ExistingBytes::Keep);
        m_written += chunk.size();
    }

    void commit()
    {
        if (m_replacement)
            m_replacement->commit();
    }

private:
    const ChunkFiles& m_files;
    QString m_target;
    std::unique_ptr<ReplacementFile> m_replacement;
    qint64 m_written = 0;
};

qint64 steppedChunks(const CopyPlan& plan)
{
    qint64 count = 0;
    for (const Output& output : plan.outputs) {
        for (const Piece& piece : output.pieces)
            count += piece.beat == ChunkBeat::Step ? chunkCount(piece.size) : 0;
    }
    return count;
}

// Chunk k (from 0) of a piece.
Chunk chunkOf(const Piece& piece, qint64 k, const ChunkFiles& files)
{
    const qint64 offset = k * ChunkSize;
    const qint64 size = std::min(ChunkSize, piece.size - offset);
    if (piece.isHeld())
        return piece.bytes.mid(offset, size);
    return files.ReadChunk(piece.source, piece.start + offset, size);
}

} // namespace

Piece Piece::range(const QString& source, qint64 start, qint64 size, ChunkBeat beat)
{
    Piece piece;
    piece.source = source;
    piece.start = start;
    piece.size = size;
    piece.beat = beat;
    return piece;
}

Piece Piece::held(const Chunk& bytes, ChunkBeat beat)
{
    Piece piece;
    piece.size = bytes.size();
    piece.bytes = bytes;
    piece.beat = beat;
    return piece;
}

void runCopy(const CopyPlan& plan, ProgressSink& bar, const ChunkFiles& files)
{
    const CopyGuard running;
    const std::vector<FileIdentity> sources = sourcesOf(plan);
    const qint64 stepped = steppedChunks(plan);
    const qint64 step = stepped == 0 ? 0 : plan.share / stepped;

    for (const float preset : plan.presets)
        bar.setValue(preset);
    std::vector<std::unique_ptr<OutputFile>> outputs;
    for (const Output& output : plan.outputs) {
        outputs.push_back(
            std::make_unique<OutputFile>(output.target, isOneOf(output.target, sources), files));
        for (const Piece& piece : output.pieces) {
            for (qint64 k = 0, count = chunkCount(piece.size); k < count; ++k) {
                outputs.back()->append(chunkOf(piece, k, files));
                if (piece.beat == ChunkBeat::Step)
                    bar.advance(step);
                if (piece.beat != ChunkBeat::Silent)
                    files.checkpoint();
            }
        }
    }
    if (plan.last)
        bar.setValue(*plan.last);
    for (const auto& output : outputs)
        output->commit();
}
