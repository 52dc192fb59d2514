#pragma once

#include "surgery/ChunkFiles.h"

#include <QString>
#include <sys/types.h>

// A new file built beside an existing one and put in its place in one atomic step, so that the
// old content is never lost: until commit() the target stays exactly as it was, and a replacement
// that is given up is removed.
//
// The new file is named ".Varnosk-<process id>-<16 hex digits>.part" in the target's folder. A run
// that is killed leaves such a file behind; removeStaleReplacements() deletes those whose process
// has ended, and every new replacement first does so in its folder.
class ReplacementFile
{
public:
    // target may be a symbolic link: the file it leads to is the one replaced, the link stays.
    ReplacementFile(const QString& target, const ChunkFiles& files);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Writes into the new file; the bytes head for the disk at once, so commit() is quick.
    void write(qint64 position, const Chunk& chunk) const;

    // Gives the new file the target's permissions, flushes it to the disk and renames it over
    // the target.
    void commit();

private:
    const ChunkFiles& m_files;
    QString m_target;
    QString m_path;
    mode_t m_mode = 0;
    bool m_committed = false;
};

// Deletes the replacements in folder left by processes that no longer run. Returns how many.
int removeStaleReplacements(const QString& folder);
