/*
 * Takes the input's first frame as the header frame and the frames found after it as the audio
 * that frame must describe. Where the first frame carries header information, it is rewritten for
 * that audio and compared with its source byte by byte, then parsed again and its fields compared.
 * In either case a new Xing frame is built in the first frame's format and checked against the
 * same audio.
 */
#include "FuzzTargets.h"
#include "mp3/Mp3HeaderWriter.h"
#include "mp3/Mp3SideInfo.h"

#include <algorithm>

namespace {

// The two CRC bytes follow the four-byte frame header.
constexpr int crcAt = 4;

// The frames found walking the bytes after the first frame, one byte on wherever none starts:
// the output the header frame is to describe.
Mp3HeaderTarget targetAfter(QByteArrayView input, qint64 from)
{
    Mp3HeaderTarget target;
    // Delay, padding and CRC derive from the input's size, so the same input repeats the same
    // check. 4101 bytes give a delay of 576, a padding of 6 and, as 4101 divides by 3, a music
    // CRC. The padding stays at most 4094, which fits its 12 bits.
    target.encoderDelay = int(input.size() % 2 * 576);
    target.encoderPadding = int(input.size() % 4095);
    if (input.size() % 3 == 0)
        target.musicCrc = lameCrc16(input);
    // A first frame longer than the input puts the start past the end, and the target then has no
    // frames.
    for (qint64 at = from; at < input.size();) {
        const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(input.sliced(at));
        if (!header) {
            ++at;
            continue;
        }
        // The size comes from the header alone, so a last frame cut short by the end of the input
        // is entered at its full length.
        target.frames.push_back({at, quint32(header->frameBytes()), header->word()});
        at += header->frameBytes();
    }
    return target;
}

quint32 fieldOf(qint64 value)
{
    // Header counts have 32 bits; a larger value is held at 4294967295 instead of wrapping round
    // to a small one.
    return quint32(std::min<qint64>(value, 0xFFFFFFFF));
}

// The bytes a rewrite may change: the counts, the table, the tag name, the LAME fields and the
// frame's CRC, which covers the start of the tag.
std::vector<bool> writableBytes(const Mp3InfoFrame& source)
{
    std::vector<bool> writable(size_t(source.bytes.size()), false);
    const auto mark = [&](int at, int size) {
        // Offset 0 stands for an absent field; no real field can lie there, as the frame header
        // does.
        if (at > 0)
            std::fill_n(writable.begin() + at, size, true);
    };
    if (source.header().crcProtected())
        mark(crcAt, 2);
    mark(source.frameCountAt, 4);
    mark(source.byteCountAt, 4);
    if (source.kind == Mp3InfoKind::Vbri) {
        mark(source.tagOffset + Mp3VbriTable::scaleAt, 2);
        mark(source.tagOffset + Mp3VbriTable::framesPerEntryAt, 2);
        mark(source.vbriTable.offset, source.vbriTable.entries * source.vbriTable.entryBytes);
        return writable;
    }
    mark(source.tagOffset, 4);
    mark(source.tocAt, Mp3InfoFrame::xingTocEntries);
    if (source.lame) {
        // Delay and padding share these three bytes, 12 bits each.
        mark(source.lame->offset + Mp3LameExtension::delayPaddingAt, 3);
        // Four bytes of music length, two of music CRC and two of tag CRC.
        mark(source.lame->offset + Mp3LameExtension::musicLengthAt, 8);
    }
    return writable;
}

QString checkToc(const QByteArray& frame, int tocAt)
{
    const QByteArrayView toc = QByteArrayView(frame).sliced(tocAt, Mp3InfoFrame::xingTocEntries);
    // Compared as unsigned bytes: where char is signed, 0x80 would otherwise sort before 0x7F.
    // Equal neighbours pass.
    if (toc[0] != 0 || !std::is_sorted(toc.begin(), toc.end(),
                                       [](char a, char b) { return quint8(a) < quint8(b); }))
        return QStringLiteral("the table of contents does not rise from 0");
    return {};
}

QString checkRewrite(const Mp3InfoFrame& source, const Mp3HeaderTarget& target)
{
    const QByteArray rewritten = rewrittenInfoFrame(source, target);
    // Checked first, because the loop below uses one index for the rewritten frame, the source and
    // the writable map.
    if (rewritten.size() != source.bytes.size())
        return QStringLiteral("the rewritten frame changed its size");
    const std::vector<bool> writable = writableBytes(source);
    for (qsizetype at = 0; at < rewritten.size(); ++at) {
        if (!writable[size_t(at)] && rewritten[at] != source.bytes[at])
            return QStringLiteral("byte %1 of the frame changed").arg(at);
    }
    const std::optional<Mp3InfoFrame> reread = parseInfoFrame(rewritten);
    if (!reread)
        return QStringLiteral("the rewritten frame is no header frame any more");
    // The byte count includes the header frame itself, the frame count does not: a 417-byte header
    // frame before 4170 audio bytes must tell 4587.
    const qint64 streamBytes = rewritten.size() + target.audioBytes();
    if ((source.frameCountAt && reread->frameCount() != fieldOf(qint64(target.frames.size()))) ||
        (source.byteCountAt && reread->byteCount() != fieldOf(streamBytes)))
        return QStringLiteral("the counts are not those of the output");
    if (source.kind == Mp3InfoKind::Vbri)
        return {};
    // The CRC is stored high byte first, so 0x12 0x34 reads as 0x1234; the casts to quint8 keep a
    // negative char from setting higher bits.
    if (target.variesInBitrate() && source.header().crcProtected() &&
        quint16(quint8(rewritten[crcAt]) << 8 | quint8(rewritten[crcAt + 1])) !=
            frameCrc(rewritten, source.header()))
        return QStringLiteral("the rewritten frame's CRC is wrong");
    if (source.tocAt) {
        if (const QString fault = checkToc(rewritten, source.tocAt); !fault.isEmpty())
            return fault;
    }
    if (source.lame) {
        const Mp3LameExtension& lame = *reread->lame;
        if (lame.encoderDelay != target.encoderDelay ||
            lame.encoderPadding != target.encoderPadding ||
            lame.musicLength != fieldOf(streamBytes) || !lame.tagCrcMatches)
            return QStringLiteral("the LAME extension does not describe the output");
    }
    return {};
}

QString checkNewXing(const Mp3FrameHeader& format, const Mp3HeaderTarget& target)
{
    const QByteArray xing = newXingFrame(format, target);
    // Only Layer III gets a Xing frame; for the other layers an empty result is the right one.
    if (format.layer() != 3)
        return xing.isEmpty() ? QString()
                              : QStringLiteral("a Xing frame for Layer %1").arg(format.layer());
    const std::optional<Mp3FrameHeader> header = Mp3FrameHeader::at(xing);
    const std::optional<Mp3InfoFrame> info = parseInfoFrame(xing);
    if (!header || !info || info->kind != Mp3InfoKind::Xing || xing.size() != header->frameBytes())
        return QStringLiteral("the new frame is no Xing frame");
    // The bitrate is not compared, so the new frame may differ from the audio in it.
    if (header->version() != format.version() || header->sampleRate() != format.sampleRate() ||
        header->channelMode() != format.channelMode())
        return QStringLiteral("the new frame is not in the format of the audio");
    if (info->frameCount() != fieldOf(qint64(target.frames.size())) ||
        info->byteCount() != fieldOf(xing.size() + target.audioBytes()))
        return QStringLiteral("the new frame's counts are not those of the output");
    // A table is required here: without one the offset is 0, and the frame's first sync byte,
    // 0xFF, fails the test for a leading 0.
    return checkToc(xing, info->tocAt);
}

} // namespace

// The bytes as a header frame with frames after it. Checks the promises of a rewrite: the same
// size, only its fields changed, and those telling the output; and of a new Xing frame: a Xing
// frame in the format of the first frame, telling the output.
QString fuzzMp3Header(QByteArrayView input)
{
    const std::optional<Mp3FrameHeader> first = Mp3FrameHeader::at(input);
    if (!first)
        return {};
    const Mp3HeaderTarget target = targetAfter(input, first->frameBytes());
    // An ordinary audio frame at the start skips this check and still serves as the format for the
    // new Xing frame.
    if (const std::optional<Mp3InfoFrame> source = parseInfoFrame(input)) {
        if (const QString fault = checkRewrite(*source, target); !fault.isEmpty())
            return fault;
    }
    return checkNewXing(*first, target);
}
