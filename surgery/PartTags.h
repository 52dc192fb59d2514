#pragma once

#include "mp3/Id3v2Tag.h"

#include <QByteArray>
#include <QString>

class AudioTimes;
struct CueSheet;

// The ID3v2 tags that start the parts of a divide, made from the source's first leading ID3v2
// tag: every frame of it (the picture too), in its version, with the track number n/N, the title
// "<source title> (n/N)" and the length of the part; a version 2.3 tag where the source has none
// that can be taken apart. The source's title is its tag's, else its file name without the
// extension. A part cut at a cue sheet's track takes that track's title and performer, and the
// sheet's title as its album, its performer as album artist, its REM DATE (the year alone before
// version 2.4) and REM GENRE: where the sheet gives a value, it wins over the source's.
class PartTags
{
public:
    explicit PartTags(const AudioTimes& source);

    QByteArray tagOf(int part, int parts, qint64 lengthMs, const CueSheet* sheet = nullptr) const;

    // The source has a leading ID3v2 tag that cannot be taken apart: the parts' tags are new.
    bool sourceTagUnread() const { return m_sourceTagUnread; }

    // The source's title and artist, as the parts' names take them.
    const QString& title() const { return m_title; }
    QString artist() const { return m_tag.text(Id3v2Text::Performer); }

private:
    Id3v2Tag m_tag;
    bool m_sourceTagUnread = false;
    QString m_title;
};
