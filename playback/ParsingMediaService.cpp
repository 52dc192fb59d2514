/*
 * Parses a command text, hands it to run() only when it parsed, and returns the status as a
 * number.
 */
#include "playback/ParsingMediaService.h"

quint32 ParsingMediaService::execute(const QString& command, QString* reply)
{
    // Cleared before parsing, so a failing text cannot leave an earlier answer behind.
    if (reply)
        reply->clear();
    const ParsedMediaCommand parsed = parseMediaCommand(command);
    return statusCode(parsed.status == MediaStatus::Ok ? run(parsed.command, reply)
                                                       : parsed.status);
}

QString ParsingMediaService::errorText(quint32 status) const
{
    return mediaStatusText(status);
}

MediaStatus ParsingMediaService::answer(QString* reply, const QString& text)
{
    if (reply)
        *reply = text;
    return MediaStatus::Ok;
}
