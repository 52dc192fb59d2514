/*
 * Tries to parse a file's first leading ID3v2 tag and, on failure, words the note about its fate.
 */
#include "surgery/UnreadTag.h"

#include "mp3/ByteWindow.h"
#include "mp3/Id3v2Tag.h"
#include "mp3/Mp3Tags.h"

QString unreadTagNote(const QString& file, UnreadTagFate fate)
{
    ByteWindow window(file);
    for (const Mp3Tag& tag : findMp3Tags(window).leading) {
        if (tag.kind != Mp3TagKind::Id3v2)
            continue;
        // Either way the loop ends at this tag, so a second ID3v2 tag that fails to parse goes
        // unmentioned.
        if (Id3v2Tag::parse(window.copy(tag.offset, tag.size)))
            return {};
        return unreadTagLine(file, fate);
    }
    return {};
}

QString unreadTagLine(const QString& file, UnreadTagFate fate)
{
    // Both values go in with one arg() call, so a "%2" within the file name stays as it is.
    return QStringLiteral("The tag of \"%1\" could not be read; it was %2.")
        .arg(file, fate == UnreadTagFate::Carried ? QStringLiteral("carried as it was")
                                                  : QStringLiteral("left out"));
}
