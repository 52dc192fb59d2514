#include "surgery/Copy.h"

#include "surgery/CopyGuard.h"
#include "surgery/HiddenOutput.h"
#include "surgery/Leftovers.h"
#include "surgery/ProgressSink.h"
#include "surgery/Room.h"
#include "surgery/Trash.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// The most files a copy holds open at once. A copy of more (a divide into many parts) names each
// file as soon as it is written and lets go of it, and flushes their file systems at the end
// instead of each file.
constexpr std::size_t HeldOutputs = 64;

qint64 bytesOf(const Output& output)
{
    qint64 bytes = 0;
    for (const Piece& piece : output.pieces)
        bytes += piece.size;
    return bytes;
}

qint64 bytesOf(const CopyPlan& plan)
{
    qint64 bytes = 0;
    for (const Output& output : plan.outputs)
        bytes += bytesOf(output);
    return bytes;
}

qint64 steppedChunks(const CopyPlan& plan)
{
    qint64 count = 0;
    for (const Output& output : plan.outputs) {
        for (const Piece& piece : output.pieces)
            count += piece.beat == ChunkBeat::Step ? chunkCount(piece.size) : 0;
    }
    return count;
}

// Chunk k (from 0) of a piece; made, the bytes it was made into.
Chunk chunkOf(const Piece& piece, const Chunk& made, qint64 k, const ChunkFiles& files)
{
    const qint64 offset = k * ChunkSize;
    const qint64 size = std::min(ChunkSize, piece.size - offset);
    if (piece.make)
        return made.mid(offset, size);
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

Piece Piece::made(qint64 size, std::function<Chunk()> make, ChunkBeat beat)
{
    Piece piece;
    piece.size = size;
    piece.make = std::move(make);
    piece.beat = beat;
    return piece;
}

CopyPlan steppedPlan(std::vector<Piece> pieces, const QString& target)
{
    qint64 size = 0;
    for (const Piece& piece : pieces)
        size += piece.size;
    CopyPlan plan;
    Output& output = plan.outputs.emplace_back();
    output.target = target;
    if (ChunkSize > size) {
        for (Piece& piece : pieces)
            piece.beat = ChunkBeat::Silent;
        output.pieces = std::move(pieces);
        plan.last = 100;
        return plan;
    }
    for (Piece& piece : pieces) {
        const qint64 whole = piece.size / ChunkSize * ChunkSize;
        if (piece.isHeld() || whole == 0) {
            piece.beat = ChunkBeat::Silent;
            output.pieces.push_back(std::move(piece));
            continue;
        }
        output.pieces.push_back(Piece::range(piece.source, piece.start, whole, ChunkBeat::Step));
        if (whole < piece.size)
            output.pieces.push_back(Piece::range(piece.source, piece.start + whole,
                                                 piece.size - whole, ChunkBeat::Silent));
    }
    plan.share = 100;
    return plan;
}

void runCopy(const CopyPlan& plan, ProgressSink& bar, const ChunkFiles& files)
{
    const CopyGuard running;
    const qint64 stepped = steppedChunks(plan);
    const qint64 step = stepped == 0 ? 0 : plan.share / stepped;
    const bool holdAll = plan.outputs.size() <= HeldOutputs;
    const qint64 total = bytesOf(plan);
    qint64 done = 0;

    // What killed copies left is cleared away before the free space is looked at.
    std::vector<HiddenOutput::Destination> destinations;
    std::vector<NeededRoom> room;
    std::set<QString> folders;
    for (const Output& output : plan.outputs) {
        const HiddenOutput::Destination& at =
            destinations.emplace_back(HiddenOutput::destinationOf(output.target));
        room.push_back({output.target, at.folder, bytesOf(output)});
        if (folders.insert(at.folder).second) {
            removeStaleLeftovers(at.folder);
            removeDeadTrashEntries(at.folder);
        }
    }
    requireRoom(room, files);

    for (const float preset : plan.presets)
        bar.setValue(preset);
    std::vector<std::unique_ptr<HiddenOutput>> outputs;
    for (std::size_t n = 0; n < plan.outputs.size(); ++n) {
        const Output& output = plan.outputs[n];
        HiddenOutput& written = *outputs.emplace_back(
            std::make_unique<HiddenOutput>(output.target, std::move(destinations[n]), files));
        for (const Piece& piece : output.pieces) {
            // Made once for all its chunks, and held only while they are written.
            const Chunk made = piece.make ? piece.make() : Chunk();
            for (qint64 k = 0, count = chunkCount(piece.size); k < count; ++k) {
                const Chunk chunk = chunkOf(piece, made, k, files);
                written.append(chunk);
                done += chunk.size();
                bar.bytesWritten(done, total);
                if (piece.beat == ChunkBeat::Step)
                    bar.advance(step);
                if (piece.beat != ChunkBeat::Silent)
                    files.checkpoint();
                files.stopIfRequested();
            }
        }
        if (!holdAll)
            written.release();
    }
    if (plan.last)
        bar.setValue(*plan.last);

    // Every output is complete before any takes its target's place.
    if (holdAll) {
        for (const auto& output : outputs)
            output->flush();
    } else {
        for (const QString& folder : folders)
            flushFileSystem(folder, files);
    }
    // The last moment a stop leaves every target as it was.
    files.stopIfRequested();
    // Every old content is in the trash, and that on the disk, before any target is replaced.
    std::map<QString, TrashFolder> trashes;
    for (const auto& output : outputs) {
        if (const TrashFolder* trash = output->trashOldContent())
            trashes.emplace(trash->path, *trash);
    }
    for (const auto& [path, trash] : trashes)
        flushTrash(trash);
    // A target that cannot be replaced puts back those replaced before it.
    std::size_t placed = 0;
    try {
        for (; placed < outputs.size(); ++placed)
            outputs[placed]->place();
    } catch (...) {
        while (placed > 0)
            outputs[--placed]->undo();
        throw;
    }
    for (const QString& folder : folders)
        flushFolderEntries(folder);
    for (const auto& output : outputs)
        output->settle();
}
