#pragma once

#include <QList>

enum class Mp3TagKind
{
    Id3v2,         // at the start, or at the end found by its footer; its footer included
    Id3v1,         // the last 128 bytes
    Id3v1Enhanced, // "TAG+", the 227 bytes before an ID3v1 tag
    Ape,           // APEv1 or APEv2, with or without its header, before an ID3v1 tag or at the end
    Lyrics3,
};

struct Mp3Tag
{
    Mp3TagKind kind;
    qint64 offset;
    qint64 size;

    qint64 end() const { return offset + size; }
    friend bool operator==(const Mp3Tag&, const Mp3Tag&) = default;
};

// The tags around the audio of an MP3 file, found by their own size fields (never by looking
// for frames), so a picture inside a tag is never taken for audio.
struct Mp3TagLayout
{
    QList<Mp3Tag> leading;  // in file order
    QList<Mp3Tag> trailing; // in file order
    qint64 audioStart = 0;  // the first byte after the leading tags
    qint64 audioEnd = 0;    // the first byte of the trailing tags

    qint64 audioBytes() const { return audioEnd - audioStart; }
};

class ByteWindow;

Mp3TagLayout findMp3Tags(ByteWindow& file);
