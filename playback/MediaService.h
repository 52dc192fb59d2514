#pragma once

#include <QString>

// The service behind the media channel: it carries out one command text at a time, for example
// "Open \"/music/a.mp3\" Alias CurrMp3" or "Status CurrMp3 Position". The channel (cMCI) is the
// only caller in the program; tests put a recording fake in the real service's place.
class MediaService
{
public:
    virtual ~MediaService() = default;

    // Carries out the command and returns its status code, 0 on success. For a query the answer
    // is written to reply (when given); a failed query leaves reply empty.
    virtual quint32 execute(const QString& command, QString* reply) = 0;

    // The service's own description of a status code.
    virtual QString errorText(quint32 status) const = 0;
};

// The one real service of the process. All channels share it, and with it the one alias.
MediaService& processMediaService();
