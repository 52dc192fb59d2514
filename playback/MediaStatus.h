#pragma once

#include <QString>

// Status codes of the media service; 0 is success, every other code names one failure.
enum class MediaStatus : quint32
{
    Ok = 0,
    UnknownCommand = 1,
    UnknownAlias,
    AliasInUse,
    NothingOpen,
    FileNotFound,
    NotAFile,
    FileUnreadable,
    FileEmpty,
    NotAudio,
    NoAudioOutput,
    BadNumber,
    OutOfRange,
    UnsupportedTimeFormat,
};

constexpr quint32 statusCode(MediaStatus status)
{
    return static_cast<quint32>(status);
}

// The service's description of a code, for any code (unknown ones included).
QString mediaStatusText(quint32 code);
