#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// A file that a copy replaces goes to the desktop's trash, laid out as freedesktop.org's trash
// standard says: files/NAME holds the file, info/NAME.trashinfo where it was and when it
// went. The home trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) takes the files on
// the home's volume, $topdir/.Trash-$UID the files on any other volume.
//
// The old file is hard-linked into the trash before the new file is renamed over its name, so at
// every moment the old file is at its name, in the trash, or both. The info is first written to a
// hidden file of this process in info/ (named as Leftovers.h tells) and linked from there to
// NAME.trashinfo, which reserves NAME; the hidden file stays until the new file has its name. A
// killed copy thus leaves hidden files that tell which entries are its own, and the next copy
// removes the entries that they show were never completed, and nothing else.

struct TrashFolder
{
    QString path;
    QString files() const { return path + QStringLiteral("/files"); }
    QString info() const { return path + QStringLiteral("/info"); }
};

// What stands in the way of a trash: the errno, and the folder it concerns.
struct TrashProblem
{
    int error = 0;
    QString folder;
};

// The trash for the files in folder, with its files/ and info/; made when missing if make is
// set. Empty, with problem set, when there is none.
std::optional<TrashFolder> trashFor(const QString& folder, bool make, TrashProblem& problem);

// Of targets, the existing files that no trash can take: no trash folder can be made for their
// volume, or its file system has no hard links. A copy asks before it replaces one of them. The
// trash folders found are made on the way.
QStringList untrashable(const QStringList& targets);

// One file put in the trash, in the step that puts a new file at its name.
class TrashEntry
{
public:
    // Writes the entry's info and links file (absolute, no symbolic link) into files/; throws a
    // SurgeryError when no trash takes it. The entry is not yet durable: see flushTrash().
    explicit TrashEntry(const QString& file);
    // An entry neither kept nor put back is withdrawn: file was never replaced.
    ~TrashEntry();
    TrashEntry(const TrashEntry&) = delete;
    TrashEntry& operator=(const TrashEntry&) = delete;

    const TrashFolder& folder() const { return m_folder; }
    // The new file has taken the name: the entry stands.
    void keep();
    // The new file has taken the name, and the old one is to have it back.
    void putBack();

private:
    void reserveName();
    void forget();

    QString m_file;
    TrashFolder m_folder;
    QString m_journal; // the hidden file in info/ of this process
    QString m_name;    // NAME, once reserved
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_open = true;
};

// Makes the entries written into trash durable: one flush of its folders for many entries.
void flushTrash(const TrashFolder& trash);

// Removes from the trash of folder's volume what killed copies left: an info whose file never
// came, an entry whose file is still at its name since the new file never took it, and their
// hidden files. Only the entries that such a hidden file links to are looked at.
void removeDeadTrashEntries(const QString& folder);

// A file of the trash: files/NAME, with its info/NAME.trashinfo.
struct TrashedCopy
{
    TrashFolder folder;
    QString name;
    QString deletedAt; // the info's DeletionDate, as written
    QString file() const { return folder.files() + u'/' + name; }
    QString info() const;
};

// The copy of file (absolute, no symbolic link) that went to the trash last, of the trash of its
// volume; none when that trash holds none. Of copies trashed in the same second, the one whose
// info was written last.
std::optional<TrashedCopy> newestTrashedCopy(const QString& file);

// The line that tells where the replaced files went: "The earlier "NAME" is in the trash." for
// one, "N earlier parts are in the trash." for several (the parts of a divide); empty for none.
QString inTrashText(const QStringList& files);

// The info text of a file put in the trash now.
QByteArray trashInfoText(const QString& file);
