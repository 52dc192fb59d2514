#pragma once

#include "surgery/ChunkFiles.h"

#include <QString>

class ProgressSink;

// What the cut learns from the player when it starts: the clip mark on the seek line (in seconds)
// and the media channel's answer to Length (the play length in milliseconds, as text).
struct CutMark
{
    float ClipMarkLeft = 0;
    float ClipMarkWidth = 0;
    QString LengthReply;
};

// The cut copies source bytes startByte to endByte - 1 (1-based) into its target.
struct CutRange
{
    qint64 startByte = 0;
    qint64 endByte = 0;
    qint64 size() const { return endByte - startByte; }
};

// startByte = max(1, floor(left) × L div S), endByte = floor(left + width) × L div S.
CutRange cutRange(float clipMarkLeft, float clipMarkWidth, qint64 fileLength, qint64 playSeconds,
                  const QString& file);

// "Varnosk<part>.mp3" in folder, with a "/" between them only when folder lacks one.
QString partFileName(const QString& folder, int part);

// The divide refuses more parts than this before it writes anything.
inline constexpr int MostParts = 32767;

// count below 1: cuts the marked range of source into the file target.
// count of 1 or more: divides source into count part files in the folder target.
// Progress goes to bar; every failure is thrown as a SurgeryError. On return the copy is done:
// the caller tells the user and resets the bar.
void CutOrDivide(const QString& source, const QString& target, int count, const CutMark& mark,
                 ProgressSink& bar, const ChunkFiles& files = ChunkFiles());

void Cut(const QString& source, const QString& target, const CutMark& mark, ProgressSink& bar,
         const ChunkFiles& files = ChunkFiles());
void Divide(const QString& source, const QString& folder, int count, ProgressSink& bar,
            const ChunkFiles& files = ChunkFiles());
