#pragma once

#include "playback/MediaStatus.h"

#include <QString>
#include <optional>

// One command text of the media channel, taken apart.
struct MediaCommand
{
    enum class Verb
    {
        Open,
        SetTimeFormat,
        SetVolume,
        CloseAll,
        Play,
        Stop,
        Seek,
        Pause,
        Resume,
        StatusMode,
        StatusLength,
        StatusPosition,
        StatusSampleRate,
    };

    Verb verb = Verb::CloseAll;
    QString path;      // Open: the file, its outer quotes removed
    qint64 number = 0; // SetVolume, Play, Seek
    // Play: where playing stops ("Play CurrMp3 from A to B"); to the end of the file without.
    std::optional<qint64> until;

    // Every command but these three needs a file open under the alias.
    bool needsOpenFile() const
    {
        return verb != Verb::Open && verb != Verb::CloseAll && verb != Verb::SetVolume;
    }
};

struct ParsedMediaCommand
{
    MediaStatus status = MediaStatus::Ok; // why the text is no command, when it is not
    MediaCommand command;
};

// Keywords and the alias are read without regard to case. The open command's path is all that
// stands between "Open " and " Alias CurrMp3", so blanks and quotes inside it are kept. A volume
// runs from 0 to 1000; a higher one is out of range.
ParsedMediaCommand parseMediaCommand(const QString& text);
