/*
 * Builds a test file whose header frame is replaced by a zeroed frame of the same length, carrying
 * the old four header bytes and a VBRI block.
 */
#include "VbriFrame.h"

QByteArray withVbriFrame(const QByteArray& file, const Mp3FrameIndex& index)
{
    const Mp3HeaderFrame& info = *index.headerFrame();
    QByteArray frame(info.info.bytes.size(), '\0');
    frame.replace(0, 4, info.info.bytes.left(4));
    QByteArray vbri("VBRI\x00\x01\x02\x40\x00\x4B", 10);       // version 1, delay 576, quality 75
    vbri += QByteArray(8, '\0');                               // bytes and frames, filled in below
    vbri += QByteArray("\x00\x0A\x00\x01\x00\x02\x00\x0A", 8); // 10 entries of 2 bytes
    // Lands after the 4 header bytes and 32 zero bytes.
    frame.replace(36, vbri.size(), vbri);
    writeBigEndian(frame, 36 + 10, 4, quint32(file.size() - info.offset));
    writeBigEndian(frame, 36 + 14, 4, quint32(index.frames().size()));
    return file.left(info.offset) + frame + file.mid(info.end());
}
