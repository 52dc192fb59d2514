#pragma once

#include "mp3/Mp3Tags.h"

#include <QByteArray>
#include <QList>
#include <utility>

// Tags written byte by byte, as players write them, for the kinds and versions no tool on the
// test machine writes.
enum class TagSample
{
    Id3v2WithFooter, // version 2.4 with a footer: it may stand at the start or at the end
    Id3v2,           // version 2.3, no footer: at the start only
    Id3v1,
    Id3v1Enhanced, // "TAG+": just before an ID3v1 tag only
    ApeWithHeader,
    ApeWithoutHeader,
    Lyrics3v1,
    Lyrics3v2,
};

Mp3TagKind kindOf(TagSample sample);

// A tag of the sample's kind, its size fields telling its size; seed varies its contents.
QByteArray tagSampleBytes(TagSample sample, int seed);

// An ID3v2 tag of version major (2, 3 or 4) holding the text frames given (ids of three letters
// for version 2, of four otherwise), and padding zero bytes after them.
QByteArray id3v2TextTag(int major, const QList<std::pair<QByteArray, QString>>& frames,
                        int padding = 0);

// The ID3v2 tag (version 2.3 or 2.4, no footer) with an extended header of every flag its version
// defines: in 2.3 the CRC (0x8000) of its frames and its padding size; in 2.4 the update, the CRC
// (0x20) of its frames and padding, and restrictions.
QByteArray withExtendedHeader(const QByteArray& tag);

// The ID3v2 tag (no footer) unsynchronised as a whole, as versions before 2.4 store it.
QByteArray wholeTagUnsynchronised(const QByteArray& tag);
