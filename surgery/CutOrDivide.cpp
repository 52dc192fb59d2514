#include "surgery/CutOrDivide.h"

#include "surgery/CopyGuard.h"
#include "surgery/ProgressSink.h"
#include "surgery/ReplacementFile.h"
#include "surgery/TimeToBytes.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace {

bool sameFile(const struct stat& a, const QString& path)
{
    struct stat b;
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The files one cut or divide writes. An output that is the source itself (under its own name, a
// link or a hard link) is built as a replacement that takes its place only after the whole copy,
// so the source is never emptied while it is still being read.
class Outputs
{
public:
    Outputs(const QString& source, const ChunkFiles& files) : m_files(files)
    {
        if (::stat(QFile::encodeName(source).constData(), &m_source) != 0)
            throw fileError(errno, source, FileAction::Read);
    }

    void write(const QString& output, qint64 position, const Chunk& chunk, ExistingBytes existing)
    {
        if (existing == ExistingBytes::Drop && sameFile(m_source, output))
            m_replacements.try_emplace(output, std::make_unique<ReplacementFile>(output, m_files));
        const auto replacement = m_replacements.find(output);
        if (replacement == m_replacements.end())
            m_files.WriteChunk(output, position, chunk, existing);
        else
            replacement->second->write(position, chunk);
    }

    void commit()
    {
        for (auto& [output, replacement] : m_replacements)
            replacement->commit();
    }

private:
    const ChunkFiles& m_files;
    struct stat m_source;
    std::map<QString, std::unique_ptr<ReplacementFile>> m_replacements;
};

} // namespace

CutRange cutRange(float clipMarkLeft, float clipMarkWidth, qint64 fileLength, qint64 playSeconds,
                  const QString& file)
{
    CutRange range;
    range.startByte =
        std::max<qint64>(1, bytesBefore(std::floor(clipMarkLeft), fileLength, playSeconds, file));
    // The floor of the sum, in single precision like the mark itself, not the sum of two floors.
    const float end = std::floor(clipMarkLeft + clipMarkWidth);
    range.endByte = bytesBefore(end, fileLength, playSeconds, file);
    return range;
}

QString partFileName(const QString& folder, int part)
{
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + QStringLiteral("Varnosk%1.mp3").arg(part);
}

void CutOrDivide(const QString& source, const QString& target, int count, const CutMark& mark,
                 ProgressSink& bar, const ChunkFiles& files)
{
    if (count < 1)
        Cut(source, target, mark, bar, files);
    else
        Divide(source, target, count, bar, files);
}

void Cut(const QString& source, const QString& target, const CutMark& mark, ProgressSink& bar,
         const ChunkFiles& files)
{
    const CopyGuard running;
    const qint64 length = files.FileLength(source);
    const qint64 seconds = playSecondsFromLength(mark.LengthReply, source);
    const CutRange range = cutRange(mark.ClipMarkLeft, mark.ClipMarkWidth, length, seconds, source);
    const qint64 size = range.size();
    if (size < 0)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot cut \"%1\": the mark ends before the first byte "
                                          "of the file.")
                               .arg(source));

    Outputs outputs(source, files);
    if (ChunkSize > size) {
        outputs.write(target, 1, files.ReadChunk(source, range.startByte, size),
                      ExistingBytes::Drop);
        bar.setValue(100);
    } else {
        const qint64 chunks = size / ChunkSize;
        const qint64 rest = size % ChunkSize;
        const qint64 step = 100 / chunks;
        for (qint64 i = 0; i < chunks; ++i) {
            const Chunk chunk = files.ReadChunk(source, range.startByte + i * ChunkSize, ChunkSize);
            outputs.write(target, i * ChunkSize + 1, chunk,
                          i == 0 ? ExistingBytes::Drop : ExistingBytes::Keep);
            bar.advance(step);
            files.turn();
        }
        if (rest != 0)
            outputs.write(target, chunks * ChunkSize + 1,
                          files.ReadChunk(source, range.startByte + chunks * ChunkSize, rest),
                          ExistingBytes::Keep);
    }
    outputs.commit();
}

void Divide(const QString& source, const QString& folder, int count, ProgressSink& bar,
            const ChunkFiles& files)
{
    const CopyGuard running;
    if (count < 1)
        throw SurgeryError(
            SurgeryError::InvalidArgument,
            QStringLiteral("Cannot divide \"%1\" into %2 parts.").arg(source).arg(count));
    const qint64 length = files.FileLength(source);
    const qint64 partSize = length / count;
    if (count > MostParts)
        throw SurgeryError(SurgeryError::Overflow,
                           QStringLiteral("Cannot divide \"%1\" into %2 parts: at most %3 parts "
                                          "are possible.")
                               .arg(source)
                               .arg(count)
                               .arg(MostParts));

    Outputs outputs(source, files);
    if (ChunkSize > partSize) {
        const qint64 step = 100 / count;
        for (int part = 1; part <= count; ++part) {
            const Chunk chunk = files.ReadChunk(source, (part - 1) * partSize + 1, partSize);
            outputs.write(partFileName(folder, part), 1, chunk, ExistingBytes::Drop);
            bar.advance(step);
            files.turn();
        }
    } else {
        const qint64 chunksPerPart = partSize / ChunkSize;
        const qint64 step = 100 / (chunksPerPart * count);
        qint64 position = 1;
        for (int part = 1; part <= count; ++part) {
            for (qint64 i = 0; i < chunksPerPart; ++i) {
                const Chunk chunk = files.ReadChunk(source, position, ChunkSize);
                outputs.write(partFileName(folder, part), i * ChunkSize + 1, chunk,
                              i == 0 ? ExistingBytes::Drop : ExistingBytes::Keep);
                position += ChunkSize;
                bar.advance(step);
                files.turn();
            }
        }
        // Whatever the parts' whole chunks left over goes to the end of the last part. It moves
        // a chunk at a time, with no step and no turn.
        const QString lastPart = partFileName(folder, count);
        for (qint64 written = chunksPerPart * ChunkSize; position <= length;) {
            const qint64 size = std::min(ChunkSize, length - position + 1);
            outputs.write(lastPart, written + 1, files.ReadChunk(source, position, size),
                          ExistingBytes::Keep);
            position += size;
            written += size;
        }
    }
    outputs.commit();
}
