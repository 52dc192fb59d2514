#pragma once

#include "surgery/AudioTimes.h"
#include "surgery/ChunkFiles.h"
#include "surgery/CueSheet.h"
#include "surgery/Edges.h"
#include "surgery/PartNames.h"
#include "surgery/PartTags.h"
#include "surgery/Pauses.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ProgressSink;

// How a divide places the starts of its parts.
enum class DivideMode
{
    EqualParts, // parts of equal play time
    Length,     // parts of a given play time, the last one holding the rest
    AtPauses,   // a part starts in every pause
    CueSheet,   // a part starts at every track of a cue sheet
};

// The levels a pause may lie below.
inline constexpr double QuietestPauseLevel = -90;
inline constexpr double LoudestPauseLevel = 0;

struct DivideRequest
{
    QString source;
    QString folder;
    DivideMode mode = DivideMode::EqualParts;
    int parts = 2;            // EqualParts
    double lengthSeconds = 0; // Length
    PauseRule pauses;         // AtPauses, and the pauses boundaries move to
    QString cueSheet;         // CueSheet: the sheet's path
    // EqualParts and Length: each boundary moves to the nearest pause within this many seconds.
    std::optional<double> nearPauseSeconds;
    // Each part starts with a tag of its own (see PartTags); otherwise the first keeps the
    // source's leading tags and the others get none.
    bool tagParts = true;
    QString namePattern; // empty for the way's own (see PartNames)
    Edges edges = Edges::Samples;
};

// A divide checked and placed, nothing written yet.
struct DividePlan
{
    AudioTimes source;
    // Where the parts start and end, in bytes: parts + 1 positions, from 0 to the file's size.
    QList<qint64> boundaries;
    // Where parts trimmed to the sample start and end on the player's clock: parts + 1 samples,
    // from 0 to the length; empty where the parts keep to frame edges.
    QList<qint64> sampleBoundaries;
    QStringList targets; // the part files, in order
    CueSheet cue;        // CueSheet: the album, and the track of each part
    bool tagParts = true;
    // Taken from the source's tag once: the parts' tags, and the title and artist their names
    // may take. Absent where neither is asked for.
    std::optional<PartTags> tags;
    // What the closing message adds: how many boundaries found no pause to move to (nothing when
    // every one did, or none was to move); on a line of its own, that the source's tag could not
    // be read and the parts got a new one (see unreadTagNote).
    QString note;
};

// Every check of the request and of the source, and the places of the parts. Throws a
// SurgeryError whose description names the file, how it was to be divided, and the reason; a
// divide at pauses that finds none says "Found no pause of at least 1.0 seconds below -40 dB in
// "book.mp3"; nothing was written.". The levels are asked only by the modes that need pauses; a
// bar given is told when the plan has to wait for the file's analysis.
DividePlan planDivide(const DivideRequest& request, const ChunkFiles& files,
                      ProgressSink* bar = nullptr);

// A refusal of the request in the divide's own words: "Cannot divide "book.mp3" at pauses:
// <reason>.".
QString divideRefusal(const DivideRequest& request, const QString& reason);

// The cue sheet of a divide at a cue sheet, read and checked as the divide reads it: a SurgeryError
// names the sheet's fault ("line 12 names a second FILE ...").
CueSheet readCueSheetOf(const DivideRequest& request, const ChunkFiles& files);

// Writes the parts (see runCopy): each part's audio frames are the source's, byte for byte;
// parts trimmed to the sample start with the frames their first heard frame needs.
void writeDivide(const DividePlan& plan, ProgressSink& bar, const ChunkFiles& files);

// Plans and writes; returns the plan's note.
QString Divide(const DivideRequest& request, ProgressSink& bar,
               const ChunkFiles& files = ChunkFiles());

// Divides source into count parts of equal play time (of equal bytes for data), at frame edges
// (Edges::Frames), which together hold every byte of it, the tags where they stand: the first part
// keeps the source's leading tags, the last its trailing ones. An empty source, and more parts than
// it has frames (bytes for data), are refused before anything is written.
void Divide(const QString& source, const QString& folder, int count, ProgressSink& bar,
            const ChunkFiles& files = ChunkFiles());
