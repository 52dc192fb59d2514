#pragma once

#include "surgery/ChunkFiles.h"

#include <QString>

// Takes back a job that replaced a file: the newest copy of the file in the trash goes back to its
// name, and the file now there goes to the trash in the same step, as every job replaces a file.
// Through a symbolic link, the file it leads to is the one restored.

struct Restored
{
    QString file;                 // the file restored, as the trash names it
    QString deletedAt;            // when its copy went to the trash, as the trash tells it
    bool replacedTrashed = false; // a file stood at the name and is now in the trash
};

// Throws SurgeryError when the trash holds no copy of file, or when it cannot be put back; file is
// then as it was.
Restored restoreFromTrash(const QString& file, const ChunkFiles& files = ChunkFiles());

// The line that tells of it: Restored "talk.mp3" as it was on 2026-12-18 at 12:04:05; the file
// it replaced is in the trash.
QString restoredLine(const Restored& restored);
