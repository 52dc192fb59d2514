#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// A cue sheet's times count frames of a CD: 75 to the second.
inline constexpr int CueFramesPerSecond = 75;

struct CueTrack
{
    int number = 0;
    QString title;     // empty where the sheet gives none
    QString performer; // the track's, else the sheet's; empty where neither gives one
    qint64 start = 0;  // its INDEX 01, in frames of 1/75 second
    int line = 0;      // the line of that INDEX 01, from 1
};

// The tracks of a cue sheet, in order, or why it cannot be read: error names the line and the
// reason ("line 12 names a second FILE"), and is empty when the sheet was read.
struct CueSheet
{
    QString title;     // the album's
    QString performer; // the album's
    QString date;      // REM DATE
    QString genre;     // REM GENRE
    QList<CueTrack> tracks;
    QString error;
};

// Reads the bytes as UTF-8 (a byte order mark skipped) where they are valid UTF-8, else as
// Windows-1252. Each TRACK needs an INDEX 01 (mm:ss:ff, the minutes any number of digits), later
// than the one before; TITLE and PERFORMER are taken, before the first TRACK for the sheet and
// after it for the track; REM DATE and REM GENRE before the first TRACK for the sheet; other REM
// lines and other commands are passed over. The FILE line is not checked
// against anything, but a second one is refused.
CueSheet parseCueSheet(QByteArrayView bytes);

// "mm:ss:ff" of a time in frames of 1/75 second.
QString cueTimeText(qint64 frames);
