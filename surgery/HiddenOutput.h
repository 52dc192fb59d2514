#pragma once

#include "surgery/ChunkFiles.h"
#include "surgery/FileHandle.h"

#include <QString>
#include <memory>
#include <sys/types.h>

class TrashEntry;
struct TrashFolder;

// One file a copy writes, built out of sight beside its target and put in its place whole.
//
// The bytes go to a file that has no name yet (where the file system can make one) or else to a
// hidden file named as Leftovers.h tells, and always through the one descriptor held from the
// file's creation, never by name, so that no other program can swap the file under the copy. A
// new target gets the permissions any new file gets (the umask); an existing one keeps its own,
// and through a symbolic link the file it leads to is the one replaced. Until place() the target
// stays as it was, and an output that is not placed is removed. The old content of a target goes
// to the trash in the step that places the output (Trash.h).
class HiddenOutput
{
public:
    // Where an output goes, learnt before anything is written.
    struct Destination
    {
        QString replaced; // the target, or the file its link leads to
        bool existing = false;
        mode_t mode = 0; // of an existing target
        QString folder;
        QString hiddenPath;
    };
    static Destination destinationOf(const QString& target);

    HiddenOutput(const QString& target, Destination at, const ChunkFiles& files);
    ~HiddenOutput();
    HiddenOutput(const HiddenOutput&) = delete;
    HiddenOutput& operator=(const HiddenOutput&) = delete;

    void append(const Chunk& chunk);
    // Flushes the bytes written to the disk.
    void flush();
    // Gives the file its hidden name and lets go of its descriptor, for a copy of more files than
    // it can hold open.
    void release();
    // Ahead of place(): links the target's old content into the trash, and returns that trash,
    // whose entries are to be flushed before any output is placed; none for a new target. Where
    // no trash takes it, the copy fails unless replacing without the trash is allowed.
    const TrashFolder* trashOldContent();
    // Renames the file over the target, once its hidden name is seen to lead to the file written.
    // The target's old content stays at hand until settle() or undo().
    void place();
    // Puts the old content of a placed target back (a new target is removed again).
    void undo();
    // Lets go of the old content, which stays in the trash when it went there.
    void settle();

    // Where the hidden file is: the folder of the file that is replaced.
    const QString& folder() const { return m_at.folder; }

private:
    int openHidden();
    void name();
    // Whether path names the file this output wrote.
    bool leadsHere(const QString& path) const;

    const ChunkFiles& m_files;
    QString m_target; // as given, for the errors
    Destination m_at;
    bool m_named = false;
    FileHandle m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_size = 0;
    bool m_placed = false;
    std::unique_ptr<TrashEntry> m_trashed; // the old content, in the trash
    QString m_backup;      // a hidden name of the old content, once placed without the trash
    int m_oldContent = -1; // held open so that freeing it happens off the copy's way
};

// Flushes all that was written on the file system that holds folder: one wait for many files.
void flushFileSystem(const QString& folder, const ChunkFiles& files);

// Makes the renames done in folder durable.
void flushFolderEntries(const QString& folder);
