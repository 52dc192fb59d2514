#pragma once

#include "surgery/AudioTimes.h"
#include "surgery/Copy.h"

#include <functional>
#include <vector>

// Bytes from..to - 1 (from 0) of a source, as one stretch of an output.
struct Stretch
{
    const AudioTimes* source = nullptr;
    qint64 from = 0;
    qint64 to = 0;
    ChunkBeat beat = ChunkBeat::Step;
};

// An audio frame of a source written as other bytes: a frame repacked where a join puts two
// files together.
struct ReplacedFrame
{
    const AudioTimes* source = nullptr;
    qint64 offset = 0; // of the frame it replaces
    QByteArray bytes;
};

// The pieces that write the stretches one after another, as an output whose header tells players
// the truth about it. When the first stretch holds its source's Xing, Info or VBRI frame before any
// audio, that frame is rewritten (the same size) to describe the whole output; otherwise an output
// whose frames vary in bitrate, or that ends with tags players would measure as audio (any but
// ID3v1), gets a new Xing frame before its first audio frame; its byte count takes those tags in.
// The header's encoder delay is that of the file whose frames come first, its padding that of the
// file whose frames come last, each only where the output keeps that file's first or last frame.
// A header frame left inside the output stays as it is and counts as one of its frames. Each
// replaced frame is written and counted as its bytes, in the stretch of its source that holds it.
// Every other byte is the sources' own. Each stretch is one piece (an empty one too), except where
// a header frame splits it; the header frame's piece is silent.
//
// The source's leading ID3v2 tags come along where the first stretch starts at its source's
// start, and from any start with CarriedFromAnyStart; a length frame in them (TLEN) is set to the
// output's own length. With Replaced they stay out, and the tag that newTag makes for the
// output's length in milliseconds leads it instead; newTag is called again when the tag is
// written, so what it needs must live until then.
enum class SourceTags
{
    WhereTheyStand,
    CarriedFromAnyStart,
    Replaced,
};
using LeadingTagMaker = std::function<QByteArray(qint64 lengthMs)>;

// What an output trimmed to the sample adds to its stretches of one source's frames (one for a
// cut; the kept ones, in order, for a removal): a carrier frame before them (empty when none is
// needed), and the delay and padding its header tells.
// Such an output always gets a header frame in front of the carrier: the source's own when it
// has a LAME extension, rewritten, a new one with a LAME extension otherwise.
struct SampleEdges
{
    QByteArray carrier;
    int delay = 0;
    int padding = 0;
    qint64 lengthSamples = 0; // what it plays
};

std::vector<Piece> truePieces(const std::vector<Stretch>& stretches,
                              SourceTags tags = SourceTags::WhereTheyStand,
                              const LeadingTagMaker& newTag = {},
                              const SampleEdges* edges = nullptr,
                              const std::vector<ReplacedFrame>& replaced = {});
