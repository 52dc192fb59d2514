#pragma once

#include "mp3/Mp3FrameHeader.h"
#include "mp3/Mp3InfoFrame.h"

#include <QByteArray>
#include <optional>
#include <vector>

// The output a header frame will head: the audio frames that follow it there, in order. Only
// their sizes and headers matter, so frames may come from several files.
struct Mp3HeaderTarget
{
    std::vector<Mp3Frame> frames;
    // The encoder's silence before the first of the frames and after the last, in samples, as
    // the LAME tags of the files those frames come from tell it; 0 where the output does not
    // start (or end) with that file's first (or last) frame, or the file tells none.
    int encoderDelay = 0;
    int encoderPadding = 0;
    // The LAME extension's CRC of the audio after the header frame, when the caller knows it
    // (lameCrc16 over those bytes); otherwise the field keeps what the source said.
    std::optional<quint16> musicCrc;
    // Tags after the audio that players who check the byte count against the file's size would
    // otherwise take for more audio than the header tells (ID3v1 is known to all of them).
    qint64 tagBytesAfter = 0;
    // Whether the header must tell the delay and padding even where no source told any, as an
    // output trimmed to the sample needs: a new frame then carries a LAME extension.
    bool tellsEncoderGap = false;

    qint64 audioBytes() const;
    bool variesInBitrate() const;
};

// The source's Xing, Info or VBRI frame rewritten to describe target, the same size, so no other
// byte of the output moves: frame count, byte count, a rebuilt table of contents, the LAME
// extension's delay and padding (the target's), music length and tag CRC. A Xing or Info frame
// becomes "Xing" when the output's bitrate varies.
QByteArray rewrittenInfoFrame(const Mp3InfoFrame& source, const Mp3HeaderTarget& target);

// A new Xing frame to put before target: a silent Layer III frame in the format of format (the
// output's first audio frame), with frame count, byte count and table of contents, as encoders
// write one before variable-bitrate audio. Where the target tells its encoder gap, the frame is
// an Info frame when the bitrate is constant, and a LAME extension after the table holds the
// delay and padding under the encoder name "LAME", the one name that both libmpg123 and ffmpeg
// take them from. Empty for Layer I and II, which have no such frame.
QByteArray newXingFrame(const Mp3FrameHeader& format, const Mp3HeaderTarget& target);
