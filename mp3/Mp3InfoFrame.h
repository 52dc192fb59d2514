#pragma once

#include "mp3/Mp3FrameHeader.h"

#include <QByteArray>
#include <optional>

// The frame that encoders put before the audio to tell the length of the whole stream: a Xing
// frame (variable bitrate) or an Info frame (constant bitrate), often with a LAME extension, or
// a VBRI frame. Its fields are read where decoders read them; the frame itself holds no audio.

enum class Mp3InfoKind
{
    Xing,
    Info,
    Vbri,
};

// What the LAME extension's tag CRC covers. LAME sums every byte before the CRC field, which is
// the first 190 bytes of the usual MPEG-1 stereo frame; some writers always sum 190 bytes, the
// field itself read as zero and bytes past a shorter frame as zeros.
enum class LameCrcSpan
{
    BeforeField,
    Fixed190,
};

struct Mp3LameExtension
{
    static constexpr int bytes = 36;
    static constexpr int delayPaddingAt = 21; // two 12-bit numbers
    static constexpr int musicLengthAt = 28;
    static constexpr int musicCrcAt = 32;
    static constexpr int tagCrcAt = 34;

    int offset = 0; // in the frame
    QByteArray encoder;
    int encoderDelay = 0;   // samples the encoder put before the audio
    int encoderPadding = 0; // samples it put after the audio
    quint32 musicLength = 0;
    quint16 musicCrc = 0;
    quint16 tagCrc = 0;
    LameCrcSpan crcSpan = LameCrcSpan::BeforeField; // the one the stored CRC matches, if any
    bool tagCrcMatches = false;
};

struct Mp3VbriTable
{
    // Fields after "VBRI": version, delay, quality, bytes, frames, then the table's own.
    static constexpr int delayAt = 6;
    static constexpr int byteCountAt = 10;
    static constexpr int frameCountAt = 14;
    static constexpr int entriesAt = 18;
    static constexpr int scaleAt = 20;
    static constexpr int entryBytesAt = 22;
    static constexpr int framesPerEntryAt = 24;
    static constexpr int tableAt = 26;

    int offset = 0; // in the frame
    int entries = 0;
    int scale = 0;
    int entryBytes = 0;
    int framesPerEntry = 0;
};

struct Mp3InfoFrame
{
    static constexpr int xingTocEntries = 100;

    Mp3InfoKind kind = Mp3InfoKind::Xing;
    QByteArray bytes; // the whole frame
    quint32 headerWord = 0;
    int tagOffset = 0; // where "Xing", "Info" or "VBRI" stands in the frame

    // Xing and Info: the fields their flags announce, and where they stand (0: absent).
    int frameCountAt = 0;
    int byteCountAt = 0;
    int tocAt = 0;
    std::optional<Mp3LameExtension> lame;

    // VBRI: its fields stand at fixed places.
    int vbriDelay = 0;
    Mp3VbriTable vbriTable;

    std::optional<quint32> frameCount() const; // audio frames after this one, as encoders count
    std::optional<quint32> byteCount() const;  // this frame and the audio frames after it
    Mp3FrameHeader header() const { return *Mp3FrameHeader::parse(headerWord); }
};

// The frame that starts bytes (which may run on past it), read as decoders read it; nothing when
// it is an ordinary audio frame.
std::optional<Mp3InfoFrame> parseInfoFrame(QByteArrayView bytes);
// Whether the bytes name a header frame anywhere (a Xing, Info or VBRI tag): the decoder library
// may take a frame for one where parseInfoFrame does not. The name LAME alone names none: the
// encoder writes it into the spare bytes of ordinary frames too (the quiet first frames of a song,
// say), and a LAME extension is read only within a Xing or Info frame.
bool namesAHeaderFrame(QByteArrayView bytes);

// CRC-16 as LAME computes it (polynomial 0x8005, bits reflected, starting from crc).
quint16 lameCrc16(QByteArrayView bytes, quint16 crc = 0);

// The tag CRC of a frame whose LAME extension starts at lameOffset, over the span given.
quint16 lameTagCrc(QByteArrayView frame, int lameOffset, LameCrcSpan span);
