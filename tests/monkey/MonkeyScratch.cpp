/*
 * Builds a temporary folder of known files, takes a snapshot of it, and later reports what differs
 * from that snapshot apart from the registered outputs. The choice lists only join names to the
 * folder's path and never look at the disk, so they can name files that do not exist. Outputs are
 * kept as paths relative to the folder, the form in which changes are compared.
 */
#include "MonkeyScratch.h"

#include "GeneratedFiles.h"
#include "Mp3Fixtures.h"

#include <QDir>

namespace {

// Small files that play for one to three seconds, one with a name no program expects.
const std::pair<const char*, const char*> Music[] = {
    {"music/tone.mp3", "tone440-cbr128-stereo.mp3"},
    {"music/mono.mp3", "tone1k-mono-22k.mp3"},
    {"music/sweep.mp3", "sweep-vbr-stereo.mp3"},
    {"music/tagged.mp3", "tone440-id3v2.mp3"},
    {"music/short.mp3", "tone440-truncated.mp3"},
    {"music/Blank \"quoted\" Ödön.mp3", "tone440-cbr128-frames-only.mp3"},
};

} // namespace

MonkeyScratch::MonkeyScratch()
{
    // Without a folder m_before stays empty, which is what isValid() reports.
    if (!m_dir.isValid())
        return;
    const QDir root(m_dir.path());
    // The last name makes a folder, although it ends like a file.
    for (const char* folder : {"music", "parts", "parts2", "cuts", "album.mp3"})
        root.mkpath(folder);
    for (const auto& [name, fixture] : Music)
        writeFile(path(name), readFile(fixturePath(fixture)));
    // An older divide's part, for a new divide to replace.
    writeFile(path("parts2/Varnosk1.mp3"), readFile(fixturePath("tone1k-mono-22k.mp3")));
    writeFile(path("notes.mp3"), "These are the words of a song, not its sound.\n");
    writeFile(path("empty.mp3"), {});
    writeFile(path("album.mp3/inside.mp3"), readFile(fixturePath("tone440-id3v2.mp3")));
    writeFile(path("keep.txt"), "Nothing the program does touches this file.\n");
    // Must come last: a file written after the snapshot would count as a change.
    m_before.emplace(m_dir.path());
}

QString MonkeyScratch::path(const QString& relative) const
{
    return m_dir.filePath(relative);
}

QStringList MonkeyScratch::paths(const QStringList& relatives) const
{
    QStringList list;
    for (const QString& relative : relatives)
        list.append(path(relative));
    return list;
}

QStringList MonkeyScratch::musicFiles() const
{
    QStringList files;
    for (const auto& entry : Music)
        files.append(path(entry.first));
    return files;
}

QStringList MonkeyScratch::otherFiles() const
{
    return paths({"parts/Varnosk1.mp3", "parts/Varnosk2.mp3", "parts2/Varnosk1.mp3",
                  "cuts/clip1.mp3", "notes.mp3", "empty.mp3", "album.mp3", "missing.mp3",
                  "gone/song.mp3"});
}

QStringList MonkeyScratch::saveChoices() const
{
    // Without an extension the dialog completes ".mp3"; "gone" never exists.
    return paths({"cuts/clip1.mp3", "cuts/clip2.mp3", "cuts/clip3", "music/tone.mp3",
                  "parts/Varnosk1.mp3", "gone/clip.mp3", "album.mp3"});
}

QStringList MonkeyScratch::folderChoices() const
{
    return paths({"parts", "parts2", "music", "gone", "notes.mp3"});
}

void MonkeyScratch::expectOutput(const QString& path)
{
    // Cleaned and made relative, the full path of cuts/clip1.mp3 is stored as "cuts/clip1.mp3".
    m_outputs.insert(QDir(m_dir.path()).relativeFilePath(QDir::cleanPath(path)));
}

QStringList MonkeyScratch::unexpectedChanges() const
{
    QStringList unexpected;
    // Needs isValid(), since m_before is read unchecked. Each change starts with a one-character
    // mark, which mid(1) drops to leave the path to look up.
    for (const QString& change : m_before->changesTo(FolderSnapshot(m_dir.path()))) {
        if (!m_outputs.contains(change.mid(1)))
            unexpected.append(change);
    }
    return unexpected;
}
