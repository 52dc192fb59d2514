#include "surgery/TrueHeaderOutput.h"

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

} // namespace

std::vector<Piece> truePieces(const std::vector<Stretch>& stretches)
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
    return pieces;
}
