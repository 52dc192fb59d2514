/*
 * Turns a status code of the media service into an English sentence, with one switch case for each
 * named status.
 */
#include "playback/MediaStatus.h"

QString mediaStatusText(quint32 code)
{
    // The enum's underlying type is fixed as quint32, so the cast is well defined even for a code
    // that names no status. Leaving out a default label lets a compiler that checks enum switches
    // warn when a new status has no text.
    switch (static_cast<MediaStatus>(code)) {
    case MediaStatus::Ok:
        return QStringLiteral("The command was carried out.");
    case MediaStatus::UnknownCommand:
        return QStringLiteral("The command is not recognised.");
    case MediaStatus::UnknownAlias:
        return QStringLiteral("The alias is not known; the only alias is CurrMp3.");
    case MediaStatus::AliasInUse:
        return QStringLiteral("A file is already open under the alias; close it first.");
    case MediaStatus::NothingOpen:
        return QStringLiteral("No file is open under the alias.");
    case MediaStatus::FileNotFound:
        return QStringLiteral("The file cannot be found.");
    case MediaStatus::NotAFile:
        return QStringLiteral("The path names a folder or a device, not a file.");
    case MediaStatus::FileUnreadable:
        return QStringLiteral("The file cannot be read.");
    case MediaStatus::FileEmpty:
        return QStringLiteral("The file is empty.");
    case MediaStatus::NotAudio:
        return QStringLiteral("The file holds no MPEG audio that can be played.");
    case MediaStatus::NoAudioOutput:
        return QStringLiteral("No audio output can be opened.");
    case MediaStatus::BadNumber:
        return QStringLiteral("The command needs a whole number of digits.");
    case MediaStatus::OutOfRange:
        return QStringLiteral("A number in the command is out of range.");
    case MediaStatus::UnsupportedTimeFormat:
        return QStringLiteral("The only time format is milliseconds.");
    }
    // Every case returns, so only a code outside the enum gets here: 14, one past
    // UnsupportedTimeFormat, gives "Unknown status code 14."
    return QStringLiteral("Unknown status code %1.").arg(code);
}
