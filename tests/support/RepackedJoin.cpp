/*
 * Compares two MP3 files frame by frame and describes the first difference that repacking does not
 * explain, or returns an empty string. Up to two frames may differ in their bytes.
 */
#include "RepackedJoin.h"

#include "mp3/Mp3FrameIndex.h"
#include "mp3/Mp3SideInfo.h"

QString differenceBesideRepackedFrames(const QByteArray& actual, const QByteArray& expected)
{
    const Mp3FrameIndex is = Mp3FrameIndex::ofBytes(actual);
    const Mp3FrameIndex was = Mp3FrameIndex::ofBytes(expected);
    if (is.frames().size() != was.frames().size())
        return QStringLiteral("%1 frames, not %2").arg(is.frames().size()).arg(was.frames().size());
    // Both files need at least one frame here, for front() and back(). What precedes the first
    // frame and follows the last must match exactly.
    if (actual.left(is.frames().front().offset) != expected.left(was.frames().front().offset) ||
        actual.mid(is.frames().back().end()) != expected.mid(was.frames().back().end()))
        return QStringLiteral("other bytes around the frames");
    int repacked = 0;
    for (size_t k = 0; k < is.frames().size(); ++k) {
        const Mp3Frame& a = is.frames()[k];
        const Mp3Frame& e = was.frames()[k];
        const QByteArray frame = actual.mid(a.offset, a.size);
        const QByteArray original = expected.mid(e.offset, e.size);
        if (frame == original)
            continue;
        ++repacked;
        // The mask leaves out the header's bit-rate index and padding flag, which set a frame's
        // size. A repacked frame may change size but must keep its other header bits and its count
        // of main data bits.
        if (a.format() != e.format() || (a.headerWord & ~0xF200u) != (e.headerWord & ~0xF200u) ||
            readSideInfo(frame)->mainDataBits != readSideInfo(original)->mainDataBits)
            return QStringLiteral("frame %1 is not a repack of the one expected").arg(k);
    }
    // Counted over the whole file: two repacked frames pass, three give "3 frames repacked".
    if (repacked > 2)
        return QStringLiteral("%1 frames repacked").arg(repacked);
    return {};
}
