#pragma once

#include "surgery/ChunkFiles.h"

#include <QString>
#include <optional>

class ProgressSink;

// What the cut learns from the player when it starts: the clip mark on the seek line (in seconds)
// and the media channel's answer to Length (the play length in milliseconds, as text).
struct CutMark
{
    float ClipMarkLeft = 0;
    float ClipMarkWidth = 0;
    QString LengthReply;
};

// The seconds a clip mark holds: floor(left) to floor(left + width), the floor of the sum taken in
// single precision like the mark itself, not the sum of two floors.
struct MarkSeconds
{
    double from = 0;
    double to = 0;
};
MarkSeconds markSeconds(float clipMarkLeft, float clipMarkWidth);

// The play length of file in whole seconds, rounded down, from the media channel's Length reply
// (milliseconds as decimal text). Throws the type-mismatch error when the reply holds no number.
qint64 playSecondsFromLength(const QString& lengthReply, const QString& file);

// The window's cut: the seconds the clip mark holds, placed with the player's play length. A
// missing or empty source is reported for what it is before the player's answer is read.
void cutMarked(const QString& source, const QString& target, const CutMark& mark,
               ProgressSink& bar, const ChunkFiles& files = ChunkFiles());

// What the window refuses before it asks for the cut's target, in varnosk-cli's words: an empty
// source, or one in which the player found no audio (its Length reply is no number); nothing
// when the cut may go on.
std::optional<QString> cutRefusedBeforeSaving(const QString& source, const QString& lengthReply);
