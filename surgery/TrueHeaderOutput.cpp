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

// The frames replaced within the stretch.
std::vector<const ReplacedFrame*> replacedWithin(const Stretch& stretch,
                                                 const std::vector<ReplacedFrame>& replaced)
{
    std::vector<const ReplacedFrame*> within;
    for (const ReplacedFrame& frame : replaced) {
        if (frame.source == stretch.source && frame.offset >= stretch.from &&
            frame.offset < stretch.to)
            within.push_back(&frame);
    }
    return within;
}

// The audio frames of the output after its leading header frame (if any), as encoders count
// them: a Xing or Info frame inside the output plays as silence, so it counts as a frame there.
std::vector<Mp3Frame> audioFrames(const std::vector<Stretch>& stretches,
                                  const Mp3HeaderFrame* leading,
                                  const std::vector<ReplacedFrame>& replaced)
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
        const std::vector<const ReplacedFrame*> replacedHere = replacedWithin(stretch, replaced);
        for (auto frame = first; frame != last; ++frame) {
            // A VBRI frame plays as a frame of its file, but heading the output it is its header.
            if (leading && leading->playsAsAudio && &stretch == &stretches.front() &&
                frame->offset == leading->offset)
                continue;
            frames.push_back(*frame);
            for (const ReplacedFrame* other : replacedHere) {
                if (other->offset == frame->offset)
                    frames.back() = {other->offset, quint32(other->bytes.size()),
                                     readBigEndian(other->bytes, 0, 4)};
            }
        }
    }
    return frames;
}

// The first and the last stretch that hold audio frames of an MP3 source, or none.
std::pair<const Stretch*, const Stretch*> stretchesWithFrames(const std::vector<Stretch>& stretches)
{
    const Stretch* first = nullptr;
    const Stretch* last = nullptr;
    for (const Stretch& stretch : stretches) {
        if (!stretch.source->isMp3())
            continue;
        const auto [from, to] = framesWithin(stretch);
        if (from == to)
            continue;
        if (!first)
            first = &stretch;
        last = &stretch;
    }
    return {first, last};
}

const Mp3LameExtension* lameOf(const Stretch& stretch)
{
    const std::optional<Mp3HeaderFrame>& header = stretch.source->index().headerFrame();
    return header && header->info.lame ? &*header->info.lame : nullptr;
}

// The encoder's silence around the output's audio: the delay of the file whose frames come first,
// where the output starts with that file's first frame, and the padding of the file whose frames
// come last, where it ends with that file's last frame.
void setEncoderGap(Mp3HeaderTarget& target, const std::vector<Stretch>& stretches)
{
    const auto [first, last] = stretchesWithFrames(stretches);
    if (!first)
        return;
    if (const Mp3LameExtension* lame = lameOf(*first);
        lame && first->from <= first->source->index().frames().front().offset)
        target.encoderDelay = lame->encoderDelay;
    if (const Mp3LameExtension* lame = lameOf(*last);
        lame && last->to >= last->source->index().frames().back().end())
        target.encoderPadding = lame->encoderPadding;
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

void addRange(std::vector<Piece>& pieces, const Stretch& stretch, qint64 from, qint64 to)
{
    if (to > from)
        pieces.push_back(Piece::range(stretch.source->file(), from + 1, to - from, stretch.beat));
}

// Bytes written in place of skip bytes of a stretch, from at on.
struct Splice
{
    qint64 at = 0;
    qint64 skip = 0;
    QByteArray bytes;
};

// The stretch as one piece, or where splices go into it, the bytes around them and each splice.
void addStretch(std::vector<Piece>& pieces, const Stretch& stretch, std::vector<Splice> splices,
                const std::vector<ReplacedFrame>& replaced = {})
{
    const std::vector<Mp3Frame>& frames = stretch.source->index().frames();
    for (const ReplacedFrame* other : replacedWithin(stretch, replaced)) {
        const auto frame =
            std::lower_bound(frames.begin(), frames.end(), other->offset,
                             [](const Mp3Frame& frame, qint64 at) { return frame.offset < at; });
        splices.push_back({other->offset, frame->size, other->bytes});
    }
    if (splices.empty()) {
        pieces.push_back(Piece::range(stretch.source->file(), stretch.from + 1,
                                      stretch.to - stretch.from, stretch.beat));
        return;
    }
    // A new header frame goes before the frame at its place, which may be replaced too.
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.at < b.at; });
    qint64 from = stretch.from;
    for (const Splice& splice : splices) {
        addRange(pieces, stretch, from, splice.at);
        pieces.push_back(Piece::held(splice.bytes, ChunkBeat::Silent));
        from = splice.at + splice.skip;
    }
    addRange(pieces, stretch, from, stretch.to);
}

// What the output plays, in milliseconds: its audio frames, less the encoder's delay and padding
// that the player trims where the header frame tells them.
qint64 outputLengthMs(const Stretch& first, const Mp3HeaderFrame* leading,
                      const Mp3HeaderTarget& target)
{
    const Mp3FrameIndex& index = first.source->index();
    qint64 samples = qint64(target.frames.size()) * index.samplesPerFrame();
    if (leading && leading->info.lame)
        samples -= target.encoderDelay + target.encoderPadding;
    return std::max<qint64>(samples, 0) * 1000 / index.sampleRate();
}

// The source's leading ID3v2 tags as the output carries them: each with its length frame telling
// the output's length, or as it stands where it has none or cannot be taken apart.
std::vector<Piece> leadingTagPieces(const Stretch& stretch, qint64 lengthMs)
{
    std::vector<Piece> pieces;
    for (const Mp3Tag& tag : stretch.source->index().tags().leading) {
        const std::optional<QByteArray> rewritten = withLengthFrame(
            ByteWindow(stretch.source->file()).copy(tag.offset, tag.size), lengthMs);
        pieces.push_back(rewritten ? Piece::held(*rewritten, ChunkBeat::Silent)
                                   : Piece::range(stretch.source->file(), tag.offset + 1, tag.size,
                                                  stretch.beat));
    }
    return pieces;
}

// Takes the first bytes off the first piece, which starts with the source's leading tags and runs
// at least to its first frame.
void dropBytes(std::vector<Piece>& pieces, qint64 bytes)
{
    Piece& head = pieces.front();
    head.start += bytes;
    head.size -= bytes;
    if (head.size == 0)
        pieces.erase(pieces.begin());
}

// Puts the source's leading tags in front of the output, telling its length: in place of the
// bytes they stood in when the output starts where its source starts, before the output's audio
// otherwise when the caller asks for them; or a new tag in place of them.
void putLeadingTags(std::vector<Piece>& pieces, const Stretch& first, qint64 lengthMs,
                    SourceTags tags, const LeadingTagMaker& newTag)
{
    const Mp3FrameIndex& index = first.source->index();
    const QList<Mp3Tag>& leading = index.tags().leading;
    if (!index.isMp3() || pieces.empty())
        return;
    if (tags == SourceTags::Replaced) {
        if (first.from == 0 && !leading.isEmpty())
            dropBytes(pieces, leading.back().end());
        // Made again when it is written: many parts' tags, each with the source's picture,
        // need not all be held at once.
        const qint64 tagBytes = newTag(lengthMs).size();
        pieces.insert(pieces.begin(), Piece::made(
                                          tagBytes, [newTag, lengthMs] { return newTag(lengthMs); },
                                          ChunkBeat::Silent));
        return;
    }
    if (leading.isEmpty())
        return;
    if (first.from == 0) {
        dropBytes(pieces, leading.back().end());
    } else if (tags != SourceTags::CarriedFromAnyStart) {
        return;
    }
    std::vector<Piece> tagPieces = leadingTagPieces(first, lengthMs);
    pieces.insert(pieces.begin(), tagPieces.begin(), tagPieces.end());
}

} // namespace

namespace {

// The header frame of an output trimmed to the sample, its carrier and its stretches of one
// source, with the frames replaced in them.
std::vector<Piece> sampleExactPieces(const std::vector<Stretch>& stretches,
                                     const SampleEdges& edges,
                                     const std::vector<ReplacedFrame>& replaced)
{
    const Mp3FrameIndex& index = stretches.front().source->index();
    Mp3HeaderTarget target;
    if (!edges.carrier.isEmpty())
        target.frames.push_back(
            {0, quint32(edges.carrier.size()), quint32(readBigEndian(edges.carrier, 0, 4))});
    const std::vector<Mp3Frame> frames = audioFrames(stretches, nullptr, replaced);
    target.frames.insert(target.frames.end(), frames.begin(), frames.end());
    target.tagBytesAfter = tagBytesTakenForAudio(stretches);
    target.encoderDelay = edges.delay;
    target.encoderPadding = edges.padding;
    target.tellsEncoderGap = true;

    const std::optional<Mp3HeaderFrame>& source = index.headerFrame();
    const bool ownLame = source && source->info.lame && source->info.kind != Mp3InfoKind::Vbri;
    std::vector<Piece> pieces;
    pieces.push_back(Piece::held(ownLame ? rewrittenInfoFrame(source->info, target)
                                         : newXingFrame(target.frames.front().header(), target),
                                 ChunkBeat::Silent));
    if (!edges.carrier.isEmpty())
        pieces.push_back(Piece::held(edges.carrier, ChunkBeat::Silent));
    for (const Stretch& stretch : stretches)
        addStretch(pieces, stretch, {}, replaced);
    return pieces;
}

} // namespace

std::vector<Piece> truePieces(const std::vector<Stretch>& stretches, SourceTags tags,
                              const LeadingTagMaker& newTag, const SampleEdges* edges,
                              const std::vector<ReplacedFrame>& replaced)
{
    const Stretch& first = stretches.front();
    if (edges) {
        std::vector<Piece> pieces = sampleExactPieces(stretches, *edges, replaced);
        const Mp3FrameIndex& index = first.source->index();
        putLeadingTags(pieces, first, edges->lengthSamples * 1000 / index.sampleRate(), tags,
                       newTag);
        return pieces;
    }
    const Mp3HeaderFrame* leading = leadingHeaderFrame(first);

    Mp3HeaderTarget target;
    target.frames = audioFrames(stretches, leading, replaced);
    target.tagBytesAfter = tagBytesTakenForAudio(stretches);
    setEncoderGap(target, stretches);

    // The header frame: the source's rewritten in its place, or a new one before the first audio
    // frame where the bitrate varies or tags follow that players would measure as audio.
    const Stretch* headed = nullptr;
    qint64 headerAt = 0;
    qint64 headerBytesReplaced = 0;
    QByteArray header;
    if (leading) {
        headed = &first;
        headerAt = leading->offset;
        headerBytesReplaced = leading->info.bytes.size();
        header = rewrittenInfoFrame(leading->info, target);
    } else if (const Stretch* audio = stretchesWithFrames(stretches).first;
               audio && first.source->isMp3() &&
               (target.variesInBitrate() || target.tagBytesAfter > 0)) {
        const Mp3Frame& firstFrame = *framesWithin(*audio).first;
        header = newXingFrame(firstFrame.header(), target);
        headed = header.isEmpty() ? nullptr : audio;
        headerAt = firstFrame.offset;
    }

    std::vector<Piece> pieces;
    for (const Stretch& stretch : stretches) {
        if (&stretch == headed)
            addStretch(pieces, stretch, {{headerAt, headerBytesReplaced, header}}, replaced);
        else
            addStretch(pieces, stretch, {}, replaced);
    }
    if (first.source->isMp3())
        putLeadingTags(pieces, first, outputLengthMs(first, leading, target), tags, newTag);
    return pieces;
}
