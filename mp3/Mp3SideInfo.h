#pragma once

#include "mp3/Mp3FrameHeader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// What the side information of a Layer III frame tells of where its audio data lies. A frame's
// audio data may start in the frames before it (the bit reservoir): mainDataBegin bytes before
// the end of their payloads. Read without decoding any audio.
struct Mp3SideInfo
{
    int mainDataBegin = 0; // bytes borrowed from the payloads before the frame
    int mainDataBits = 0;  // part2_3_length of every granule and channel, summed

    // Where the frame's own audio data ends, counted from the start of its payload; the bytes of
    // the payload after it are free for the frames that follow.
    int mainDataEnd() const { return (mainDataBits + 7) / 8 - mainDataBegin; }
};

// The bytes before a Layer III frame's payload: header, CRC when protected, side information.
int payloadOffset(const Mp3FrameHeader& header);

// The side information of the Layer III frame at the start of frame; nothing when frame is not
// one or is too short to hold it.
std::optional<Mp3SideInfo> readSideInfo(QByteArrayView frame);

// The CRC an MPEG audio frame stores after its header: CRC-16 (polynomial 0x8005, from 0xFFFF)
// over the header's last two bytes and the side information.
quint16 frameCrc(QByteArrayView frame, const Mp3FrameHeader& header);

// A silent Layer III frame in the format of like (version, sample rate, channel mode, CRC
// protection) whose payload ends in the bytes borrowed, for the frame after it to take from its
// reservoir: all-zero side information (no audio of its own, nothing borrowed), at the lowest
// bitrate whose payload holds them, unpadded. Empty when like is no Layer III frame or no
// bitrate holds that many bytes.
QByteArray carrierFrame(const Mp3FrameHeader& like, QByteArrayView borrowed);

// Frames repacked at another bitrate, their audio data unchanged: the same version, sample rate
// and mode; only the bitrate, the padding bit, main_data_begin and the CRC differ. Each is at the
// lowest bitrate whose payload holds what it must, unpadded, and empty when no bitrate does.

// The Layer III frame frame holding in its own payload the bytes it borrows (its
// main_data_begin of them, the last bytes of the payloads before it): it borrows nothing then,
// and its payload still ends in the bytes that the frames after it may borrow.
QByteArray repackedWithReservoir(QByteArrayView frame, QByteArrayView borrowed);

// The Layer III frame frame with its payload ending in tail, after its own audio data: for the
// frames after it to borrow tail from it. It borrows what it did before.
QByteArray repackedEndingIn(QByteArrayView frame, QByteArrayView tail);
