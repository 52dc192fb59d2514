#include "surgery/CutOrDivide.h"

#include "surgery/Copy.h"
#include "surgery/TimeToBytes.h"

#include <algorithm>
#include <cmath>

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

namespace {

CopyPlan cutPlan(const QString& source, const CutRange& range, const QString& target)
{
    const qint64 size = range.size();
    CopyPlan plan;
    Output& output = plan.outputs.emplace_back();
    output.target = target;
    if (ChunkSize > size) {
        output.pieces.push_back(Piece::range(source, range.startByte, size, ChunkBeat::Silent));
        plan.last = 100;
        return plan;
    }
    // Whole chunks move the bar; the rest after them does not.
    const qint64 whole = size / ChunkSize * ChunkSize;
    output.pieces.push_back(Piece::range(source, range.startByte, whole, ChunkBeat::Step));
    if (whole < size)
        output.pieces.push_back(
            Piece::range(source, range.startByte + whole, size - whole, ChunkBeat::Silent));
    plan.share = 100;
    return plan;
}

CopyPlan dividePlan(const QString& source, qint64 length, const QString& folder, int count)
{
    const qint64 partSize = length / count;
    CopyPlan plan;
    plan.share = 100;
    if (ChunkSize > partSize) {
        for (int part = 1; part <= count; ++part)
            plan.outputs.push_back(
                {partFileName(folder, part),
                 {Piece::range(source, (part - 1) * partSize + 1, partSize, ChunkBeat::Step)}});
        return plan;
    }
    // Each part gets the whole chunks of its size; the last one also gets whatever is left.
    const qint64 partChunks = partSize / ChunkSize * ChunkSize;
    for (int part = 1; part <= count; ++part)
        plan.outputs.push_back(
            {partFileName(folder, part),
             {Piece::range(source, (part - 1) * partChunks + 1, partChunks, ChunkBeat::Step)}});
    const qint64 taken = count * partChunks;
    if (taken < length)
        plan.outputs.back().pieces.push_back(
            Piece::range(source, taken + 1, length - taken, ChunkBeat::Silent));
    return plan;
}

} // namespace

void Cut(const QString& source, const QString& target, const CutMark& mark, ProgressSink& bar,
         const ChunkFiles& files)
{
    const qint64 length = files.FileLength(source);
    const qint64 seconds = playSecondsFromLength(mark.LengthReply, source);
    const CutRange range = cutRange(mark.ClipMarkLeft, mark.ClipMarkWidth, length, seconds, source);
    if (range.size() < 0)
        throw SurgeryError(SurgeryError::InvalidArgument,
                           QStringLiteral("Cannot cut \"%1\": the mark ends before the first byte "
                                          "of the file.")
                               .arg(source));
    runCopy(cutPlan(source, range, target), bar, files);
}

void Divide(const QString& source, const QString& folder, int count, ProgressSink& bar,
            const ChunkFiles& files)
{
    if (count < 1)
        throw SurgeryError(
            SurgeryError::InvalidArgument,
            QStringLiteral("Cannot divide \"%1\" into %2 parts.").arg(source).arg(count));
    const qint64 length = files.FileLength(source);
    if (count > MostParts)
        throw SurgeryError(SurgeryError::Overflow,
                           QStringLiteral("Cannot divide \"%1\" into %2 parts: at most %3 parts "
                                          "are possible.")
                               .arg(source)
                               .arg(count)
                               .arg(MostParts));
    runCopy(dividePlan(source, length, folder, count), bar, files);
}
