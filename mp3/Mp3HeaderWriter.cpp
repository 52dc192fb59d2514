#include "mp3/Mp3HeaderWriter.h"

#include "mp3/Mp3SideInfo.h"

#include <algorithm>

namespace {

constexpr quint32 fieldMax = 0xFFFFFFFF;
constexpr quint32 newXingFlags = 0x1 | 0x2 | 0x4; // frames, bytes, table of contents
constexpr quint32 qualityFlag = 0x8;              // LAME writes it, and its extension after it
constexpr int xingFieldsBytes = 4 + 4 + 4 + 4 + Mp3InfoFrame::xingTocEntries;
constexpr int qualityBytes = 4;
constexpr quint32 noCrcBit = 1u << 16;
constexpr quint32 bitrateAndPaddingBits = (15u << 12) | (1u << 9);
constexpr quint32 modeExtensionBits = 3u << 4;

quint32 clampedField(qint64 value)
{
    return quint32(std::clamp<qint64>(value, 0, fieldMax));
}

// Entry i: where the audio of i percent of the play time lies, in 256ths of the stream bytes
// (header frame included), taken as encoders take it: at the end of the frame that holds it.
QByteArray xingToc(const std::vector<Mp3Frame>& frames, qint64 headerBytes)
{
    QByteArray toc(Mp3InfoFrame::xingTocEntries, '\0');
    qint64 streamBytes = headerBytes;
    for (const Mp3Frame& frame : frames)
        streamBytes += frame.size;
    const qint64 count = qint64(frames.size());
    qint64 frame = 0;
    qint64 through = headerBytes; // the stream's bytes up to the end of frame - 1
    for (int i = 1; i < Mp3InfoFrame::xingTocEntries && count > 0; ++i) {
        const qint64 holding = i * count / Mp3InfoFrame::xingTocEntries;
        for (; frame <= holding; ++frame)
            through += frames[size_t(frame)].size;
        toc[i] = char(std::min<qint64>(255, 256 * through / streamBytes));
    }
    return toc;
}

// The VBRI table keeps its number of entries and their width; each entry holds the bytes of an
// equal run of frames, divided by a scale large enough for every entry to fit.
void rebuildVbriTable(QByteArray& frame, const Mp3InfoFrame& source,
                      const std::vector<Mp3Frame>& frames)
{
    const Mp3VbriTable& table = source.vbriTable;
    if (table.entries <= 0)
        return;
    const qint64 count = qint64(frames.size());
    const qint64 perEntry =
        std::clamp<qint64>((count + table.entries - 1) / table.entries, 1, 0xFFFF);
    std::vector<qint64> entryBytes(size_t(table.entries), 0);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = i / perEntry;
        if (entry < table.entries)
            entryBytes[size_t(entry)] += frames[size_t(i)].size;
    }
    const qint64 entryMax = (qint64(1) << (8 * table.entryBytes)) - 1;
    const qint64 largest = *std::max_element(entryBytes.begin(), entryBytes.end());
    const qint64 scale = std::clamp<qint64>(
        std::max<qint64>(table.scale, (largest + entryMax - 1) / entryMax), 1, 0xFFFF);
    writeBigEndian(frame, source.tagOffset + Mp3VbriTable::scaleAt, 2, quint32(scale));
    writeBigEndian(frame, source.tagOffset + Mp3VbriTable::framesPerEntryAt, 2, quint32(perEntry));
    for (int entry = 0; entry < table.entries; ++entry) {
        const qint64 value = std::min(entryBytes[size_t(entry)] / scale, entryMax);
        writeBigEndian(frame, table.offset + entry * table.entryBytes, table.entryBytes,
                       quint32(value));
    }
}

// The fields of a LAME extension that describe target.
void writeLameFields(QByteArray& frame, const Mp3LameExtension& lame, const Mp3HeaderTarget& target,
                     qint64 streamBytes)
{
    writeBigEndian(frame, lame.offset + Mp3LameExtension::delayPaddingAt, 3,
                   quint32(std::clamp(target.encoderDelay, 0, 0xFFF)) << 12 |
                       quint32(std::clamp(target.encoderPadding, 0, 0xFFF)));
    writeBigEndian(frame, lame.offset + Mp3LameExtension::musicLengthAt, 4,
                   clampedField(streamBytes));
    if (target.musicCrc)
        writeBigEndian(frame, lame.offset + Mp3LameExtension::musicCrcAt, 2, *target.musicCrc);
    writeBigEndian(frame, lame.offset + Mp3LameExtension::tagCrcAt, 2,
                   lameTagCrc(frame, lame.offset, lame.crcSpan));
}

// A LAME extension of its own at offset: the encoder name, then zeros but for the fields that
// describe target.
void addLameExtension(QByteArray& frame, int offset, const Mp3HeaderTarget& target,
                      qint64 streamBytes)
{
    Mp3LameExtension lame;
    lame.offset = offset;
    frame.replace(offset, 4, "LAME");
    writeLameFields(frame, lame, target, streamBytes);
}

} // namespace

qint64 Mp3HeaderTarget::audioBytes() const
{
    qint64 total = 0;
    for (const Mp3Frame& frame : frames)
        total += frame.size;
    return total;
}

bool Mp3HeaderTarget::variesInBitrate() const
{
    return std::any_of(frames.begin(), frames.end(), [this](const Mp3Frame& frame) {
        return frame.header().bitrateKbps() != frames.front().header().bitrateKbps();
    });
}

QByteArray rewrittenInfoFrame(const Mp3InfoFrame& source, const Mp3HeaderTarget& target)
{
    QByteArray frame = source.bytes;
    const qint64 audioBytes = target.audioBytes();
    const qint64 streamBytes = frame.size() + audioBytes + target.tagBytesAfter;
    if (source.frameCountAt)
        writeBigEndian(frame, source.frameCountAt, 4, clampedField(qint64(target.frames.size())));
    if (source.byteCountAt)
        writeBigEndian(frame, source.byteCountAt, 4, clampedField(streamBytes));
    if (source.kind == Mp3InfoKind::Vbri) {
        rebuildVbriTable(frame, source, target.frames);
        return frame;
    }
    if (source.tocAt)
        frame.replace(source.tocAt, Mp3InfoFrame::xingTocEntries,
                      xingToc(target.frames, frame.size()));
    if (target.variesInBitrate()) {
        frame.replace(source.tagOffset, 4, "Xing");
        // Where the frame has a CRC, the tag overlaps the end of what it covers.
        const Mp3FrameHeader header = source.header();
        if (header.crcProtected())
            writeBigEndian(frame, 4, 2, frameCrc(frame, header));
    }
    if (source.lame)
        writeLameFields(frame, *source.lame, target, streamBytes);
    return frame;
}

QByteArray newXingFrame(const Mp3FrameHeader& format, const Mp3HeaderTarget& target)
{
    if (format.layer() != 3)
        return {};
    // The bitrates LAME gives its own Xing frame, or the next one with room for the fields.
    const int preferredKbps = format.version() == MpegVersion::Mpeg1   ? 128
                              : format.version() == MpegVersion::Mpeg2 ? 64
                                                                       : 32;
    const int tagOffset = 4 + format.sideInfoBytes();
    const bool withLame = target.tellsEncoderGap;
    const int lameOffset = tagOffset + xingFieldsBytes + qualityBytes;
    const int neededBytes =
        withLame ? lameOffset + Mp3LameExtension::bytes : tagOffset + xingFieldsBytes;
    const quint32 kept = format.word() & ~(bitrateAndPaddingBits | modeExtensionBits);
    std::optional<Mp3FrameHeader> header;
    for (quint32 index = 1; index < 15; ++index) {
        header = Mp3FrameHeader::parse(kept | noCrcBit | index << 12);
        if (header && header->bitrateKbps() >= preferredKbps && header->frameBytes() >= neededBytes)
            break;
    }

    // All-zero side information: no bits for the audio, which decodes as silence.
    QByteArray frame(header->frameBytes(), '\0');
    const qint64 audioBytes = target.audioBytes();
    const qint64 streamBytes = frame.size() + audioBytes + target.tagBytesAfter;
    writeBigEndian(frame, 0, 4, header->word());
    frame.replace(tagOffset, 4, withLame && !target.variesInBitrate() ? "Info" : "Xing");
    writeBigEndian(frame, tagOffset + 4, 4, withLame ? newXingFlags | qualityFlag : newXingFlags);
    writeBigEndian(frame, tagOffset + 8, 4, clampedField(qint64(target.frames.size())));
    writeBigEndian(frame, tagOffset + 12, 4, clampedField(streamBytes));
    frame.replace(tagOffset + 16, Mp3InfoFrame::xingTocEntries,
                  xingToc(target.frames, frame.size()));
    if (withLame)
        addLameExtension(frame, lameOffset, target, streamBytes);
    return frame;
}
