#pragma once

#include "surgery/ChunkFiles.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

struct CueSheet;
struct DivideRequest;

// The names a divide gives its parts. A pattern names one part: %n stands for its number, %0n for
// it padded with zeros to the width of the count, %00n for it padded to that width and to at least
// two digits (01 to 09 of 9, 001 to 100 of 100), %02n for it padded to two digits, %t for its
// title and %a for its artist. A cue sheet's parts are named "%00n %t.mp3" unless told otherwise,
// as rippers name an album's tracks, the other ways' "Varnosk%n.mp3".

inline const QString DefaultPartName = QStringLiteral("Varnosk%n.mp3");
inline const QString AlbumPartName = QStringLiteral("%00n %t.mp3");

// What a pattern's fields stand for in one part's name.
struct PartNameFields
{
    int part = 1;
    int parts = 1;
    QString title;  // a track without a title is "Track NN", its number as %00n gives it
    QString artist; // may be empty
};

// Why pattern names no parts: a "/" (or a NUL) in it, or neither a number nor a title; empty
// when it does.
QString partPatternError(const QString& pattern);

// The pattern the parts of request are named by: its own, else the default of its way.
QString namePatternOf(const DivideRequest& request);

// The file name of one part: the title and artist with / \ : * ? " < > | and control characters
// replaced by "_" and trailing dots and blanks trimmed; the whole name cut to 255 bytes of UTF-8
// on a character boundary, the title shortened first.
QString partName(const QString& pattern, const PartNameFields& fields);

// The names a divide of request writes, in folder, known before it reads the source's audio:
// every one where the count and the titles are known (equal parts named without title or artist,
// a cue sheet), else a rule any of them follows (the count of parts at a length or at pauses,
// the title and artist of the source's tag).
class DivideNames
{
public:
    // Reads the cue sheet of a divide at a cue sheet; one that cannot be read names no part.
    explicit DivideNames(const DivideRequest& request, const ChunkFiles& files = ChunkFiles());

    // Whether path may be one of the parts the divide writes.
    bool mayWrite(const QString& path) const;
    // The files in the folder that the divide may write over.
    QStringList existing() const;

private:
    QString m_folder;
    std::optional<QStringList> m_names; // in the folder
    QRegularExpression m_rule;
};

// The names of the parts of cue, in folder, by pattern.
QStringList cuePartNames(const QString& folder, const CueSheet& cue, const QString& pattern);
// The names of parts 1 to count in folder, by pattern, each with the same title and artist.
QStringList partFileNames(const QString& folder, int count,
                          const QString& pattern = DefaultPartName, const QString& title = {},
                          const QString& artist = {});

// Refuses names that write over source, and two parts of one name, before anything is written:
// "Cannot divide "a.mp3": part 2 would be written over it, as "a.mp3". Choose another folder or
// name.".
void refuseClashingNames(const QString& source, const QStringList& names);
