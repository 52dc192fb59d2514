#include "surgery/TrueHeaderOutput.h"

#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Length.h"
#include "mp3/Mp3HeaderWriter.h"

#include <algorithm>

namespace {

// The source's header frame, when the stretch starts with it (after the leading tags at most).
const Mp3HeaderFrame* leadingHeaderFrame(const Stretch& stretch)
{
    const Mp3FrameIndex& index = stretch.source->index();
    const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
    if (!index.isMp3() || !header || stretch.from > header->offset || header->end() > stretch.to)
        return nullptr;
    return &*header;
}

// The frames of the stretch that lie in it whole, in file order.
std::pair<std::vector<Mp3Frame>::const_iterator, std::vector<Mp3Frame>::const_iterator>
framesWithin(const Stretch& stretch)
{
    const std::vector<Mp3Frame>& frames = stretch.source->index().frames();
    const auto first = std::lower_bound(
        frames.begin(), frames.end(), stretch.from,
        [](const Mp3Frame& frame, qint64 offset) { return frame.offset < offset; });
    const auto last = std::find_if(first, frames.end(),
                                   [&](const Mp3Frame& frame) { return frame.end() > stretch.to; });
    return {first, last};
}

// The audio frames of the output after its leading header frame (if any), as encoders count
// them: a Xing or Info frame inside the output plays as silence, so it counts as a frame there.
std::vector<Mp3Frame> audioFrames(const std::vector<Stretch>& stretches,
                                  const Mp3HeaderFrame* leading)
{
    std::vector<Mp3Frame> frames;
    for (const Stretch& stretch : stretches) {
        const Mp3FrameIndex& index = stretch.source->index();
        if (!index.isMp3())
            continue;
        const std::optional<Mp3HeaderFrame>& header = index.headerFrame();
        const bool headerInside = header && &*header != leading && !header->playsAsAudio &&
                                  stretch.from <= header->offset && header->end() <= stretch.to;
        if (headerInside)
            frames.push_back(
                {header->offset, quint32(header->info.bytes.size()), header->info.headerWord});
        const auto [first, last] = framesWithin(stretch);
        for (auto frame = first; frame != last; ++frame) {
            // A VBRI frame plays as a frame of its file, but heading the output it is its header.
            if (leading && leading->playsAsAudio && &stretch == &stretches.front() &&
                frame->offset == leading->offset)
                continue;
            frames.push_back(*frame);
        }
    }
    return frames;
}

// The output ends where the source of its header frame ended, so the encoder's padding is there.
bool endsWhereHeaderSourceEnds(const std::vector<Stretch>& stretches)
{
    const Stretch& first = stretches.front();
    const Stretch& last = stretches.back();
    const std::vector<Mp3Frame>& frames = first.source->index().frames();
    return last.source == first.source && last.to >= frames.back().end();
}

// The bytes of the tags at the end of the output that players measuring a file by its size take
// for audio: all but ID3v1, which every player knows.
qint64 tagBytesTakenForAudio(const std::vector<Stretch>& stretches)
{
    const Stretch& last = stretches.back();
    const Mp3FrameIndex& index = last.source->index();
    qint64 bytes = 0;
    for (const Mp3Tag& tag : index.tags().trailing) {
        if (index.isMp3() && last.from <= tag.offset && tag.end() <= last.to &&
            tag.kind != Mp3TagKind::Id3v1)
            bytes += tag.size;
    }
    return bytes;
}

Piece wholePiece(const Stretch& stretch)
{
    return Piece::range(stretch.source->file(), stretch.from + 1, stretch.to - stretch.from,
                        stretch.beat);
}

void addRange(std::vector<Piece>& pieces, const Stretch& stretch, qint64 from, qint64 to)
{
    if (to > from)
        pieces.push_back(Piece::range(stretch.source->file(), from + 1, to - from, stretch.beat));
}

// The stretch with a header frame at at: the bytes before it, the frame, then the stretch's bytes
// from skip bytes after at.
void addSplit(std::vector<Piece>& pieces, const Stretch& stretch, qint64 at,
              const QByteArray& frame, qint64 skip)
{
    addRange(pieces, stretch, stretch.from, at);
    pieces.push_back(Piece::held(frame, ChunkBeat::Silent));
    addRange(pieces, stretch, at + skip, stretch.to);
}

// What the output plays, in milliseconds: its audio frames, less what the player trims of them
// where the header frame tells the encoder's delay and padding.
qint64 outputLengthMs(const Stretch& first, const Mp3HeaderFrame* leading,
                      const Mp3HeaderTarget& target)
{
    const Mp3FrameIndex& index = first.source->index();
    qint64 samples = qint64(target.frames.size()) * index.samplesPerFrame();
    if (leading && leading->info.lame) {
        samples -= index.skippedSamples();
        if (target.endsWhereSourceEnds)
            samples -= leading->info.lame->encoderPadding;
    }
    return std::max<qint64>(samples, 0) * 1000 / index.sampleRate();
}

QByteArray bytesOf(const QString& file, qint64 from, qint64 size)
{
    ByteWindow window(file);
    QByteArray bytes;
    while (bytes.size() < size) {
        const QByteArrayView piece = window.view(from + bytes.size(), size - bytes.size());
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

// The source's leading ID3v2 tags as the output carries them: each with its length frame telling
// the output's length, or as it stands where it has none or cannot be taken apart.
std::vector<Piece> leadingTagPieces(const Stretch& stretch, qint64 lengthMs)
{
    std::vector<Piece> pieces;
    for (const Mp3Tag& tag : stretch.source->index().tags().leading) {
        const std::optional<QByteArray> rewritten =
            withLengthFrame(bytesOf(stretch.source->file(), tag.offset, tag.size), lengthMs);
        pieces.push_back(rewritten ? Piece::held(*rewritten, ChunkBeat::Silent)
                                   : Piece::range(stretch.source->file(), tag.offset + 1, tag.size,
                                                  stretch.beat));
    }
    return pieces;
}

// Puts the source's leading tags in front of the output, telling its length: in place of the
// bytes they stood in when the output starts where its source starts, before the output's audio
// otherwise when the caller asks for them.
void putLeadingTags(std::vector<Piece>& pieces, const Stretch& first, qint64 lengthMs,
                    SourceTags tags)
{
    const Mp3FrameIndex& index = first.source->index();
    const QList<Mp3Tag>& leading = index.tags().leading;
    if (!index.isMp3() || leading.isEmpty() || pieces.empty())
        return;
    const qint64 tagBytes = leading.back().end();
    if (first.from == 0) {
        // The first piece starts with the tags: it runs at least to the first frame.
        Piece& head = pieces.front();
        head.start += tagBytes;
        head.size -= tagBytes;
        if (head.size == 0)
            pieces.erase(pieces.begin());
    } else if (tags != SourceTags::CarriedFromAnyStart) {
        return;
    }
    std::vector<Piece> tagPieces = leadingTagPieces(first, lengthMs);
    pieces.insert(pieces.begin(), tagPieces.begin(), tagPieces.end());
}

} // namespace

std::vector<Piece> truePieces(const std::vector<Stretch>& stretches, SourceTags tags)
{
    std::vector<Piece> pieces;
    const Stretch& first = stretches.front();
    const Mp3HeaderFrame* leading = leadingHeaderFrame(first);

    Mp3HeaderTarget target;
    target.frames = audioFrames(stretches, leading);
    target.tagBytesAfter = tagBytesTakenForAudio(stretches);
    const auto [firstFrame, afterFirst] = framesWithin(first);
    if (leading) {
        target.endsWhereSourceEnds = endsWhereHeaderSourceEnds(stretches);
        addSplit(pieces, first, leading->offset, rewrittenInfoFrame(leading->info, target),
                 leading->info.bytes.size());
    } else if (first.source->isMp3() && firstFrame != afterFirst &&
               (target.variesInBitrate() || target.tagBytesAfter > 0)) {
        const QByteArray xing = newXingFrame(firstFrame->header(), target);
        if (xing.isEmpty())
            pieces.push_back(wholePiece(first));
        else
            addSplit(pieces, first, firstFrame->offset, xing, 0);
    } else {
        pieces.push_back(wholePiece(first));
    }
    for (auto stretch = stretches.begin() + 1; stretch != stretches.end(); ++stretch)
        pieces.push_back(wholePiece(*stretch));
    if (first.source->isMp3())
        putLeadingTags(pieces, first, outputLengthMs(first, leading, target), tags);
    return pieces;
}
