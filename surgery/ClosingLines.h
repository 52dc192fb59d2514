#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct RemoveOutcome;

// The line a job that succeeded adds to its closing message, naming what it wrote; the window's
// closing box and varnosk-cli's stderr say the same. Lengths are read from the file written, as
// the player will play it; a file in which no audio is found is named without one.

// A cut: Saved "intro.mp3" (1:30.50).
QString savedLine(const QString& target);
// A divide: Wrote 12 parts into "chapters".
QString wroteLine(qsizetype parts, const QString& folder);
// A join: "talk.mp3" now plays 5:12.40.
QString nowPlaysLine(const QString& file1);
// A join whose seam after file 2 could not be repaired: The sound may click where "talk.mp3"
// resumes.
QString mayClickLine(const QString& file1);

// A removal: Removed 3 ranges (1:12.40) from "show.mp3"; "show-clean.mp3" plays 36:32.10.
QString removedLine(qsizetype ranges, qint64 removedMs, const QString& source,
                    const QString& target);
// A seam of a removal that could not be repaired, at its time in the result: The sound may click
// at 12:04.50.
QString mayClickAtLine(qint64 ms);

// The lines a cut and a join end with: the line above, for a join the click where file 1 resumes
// when that seam could not be repaired, and, where the tag of the source (of file 1) could not be
// taken apart, that it was carried as it was (see unreadTagNote).
QStringList cutLines(const QString& source, const QString& target);
QStringList joinLines(const QString& file1, bool mayClickWhereItResumes);
// A removal's: the line above, a line for each seam that may click, and the note of a tag of the
// source that could not be taken apart.
QStringList removeLines(const QString& source, const QString& target, const RemoveOutcome& outcome);

// The note a divide whose boundaries were to move to pauses adds when unmoved of its total
// boundaries found none within the distance given (as text): "2 of the 11 boundaries found no
// pause within 30 seconds and stayed where they were."
QString unmovedBoundariesNote(qsizetype unmoved, qsizetype total, const QString& within);
