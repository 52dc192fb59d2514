#pragma once

#include "playback/MediaCommand.h"
#include "playback/MediaService.h"

// A media service that reads its command texts with the channel's parser: the reply starts
// empty, a text that is no command fails with the parser's status, and every command goes to
// run(). The real service and the one the tests simulate share it, so they read alike.
class ParsingMediaService : public MediaService
{
public:
    quint32 execute(const QString& command, QString* reply) override;
    QString errorText(quint32 status) const override;

protected:
    // reply is null when the caller wants no answer.
    virtual MediaStatus run(const MediaCommand& command, QString* reply) = 0;
    // A query's successful answer.
    static MediaStatus answer(QString* reply, const QString& text);
};
