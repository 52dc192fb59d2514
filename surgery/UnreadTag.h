#pragma once

#include <QString>

// What became of a leading ID3v2 tag that cannot be taken apart: a cut and a join carry it
// whole; a divide gives its parts a new tag instead.
enum class UnreadTagFate
{
    Carried,
    LeftOut,
};

// The line a job's closing message adds when the first leading ID3v2 tag of file cannot be taken
// apart: `The tag of "x.mp3" could not be read; it was left out.` (or `... carried as it was.`);
// empty when it has none or it can be read.
QString unreadTagNote(const QString& file, UnreadTagFate fate);

// That line, for a file whose tag is known not to be read.
QString unreadTagLine(const QString& file, UnreadTagFate fate);
