#pragma once

#include "surgery/ChunkFiles.h"

#include <QString>
#include <optional>

class ProgressSink;

// What the cut learns from the player when it starts: the cut mark (in samples per channel at
// the player's rate) and the media channel's answer to Length (the play length in milliseconds,
// as text).
struct CutMark
{
    qint64 startSample = 0;
    qint64 endSample = 0;
    int sampleRate = 0;
    QString LengthReply;
};

// The play length of file in whole seconds, rounded down, from the media channel's Length reply
// (milliseconds as decimal text). Throws the type-mismatch error when the reply holds no number.
qint64 playSecondsFromLength(const QString& lengthReply, const QString& file);

// The window's cut: the frames the mark holds, or for data the whole seconds it holds placed with
// the player's play length. A missing or empty source is reported for what it is before the
// player's answer is read.
void cutMarked(const QString& source, const QString& target, const CutMark& mark, ProgressSink& bar,
               const ChunkFiles& files = ChunkFiles());

// What the window refuses before it asks for the cut's target, in varnosk-cli's words: an empty
// source, one in which the player found no audio (its Length reply is no number), or a mark that
// holds no whole frame (known once the file's analysis has ended; until then the cut itself
// refuses it); nothing when the cut may go on.
std::optional<QString> cutRefusedBeforeSaving(const QString& source, const CutMark& mark);
