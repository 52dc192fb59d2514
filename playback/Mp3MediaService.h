#pragma once

#include "playback/MediaCommand.h"
#include "playback/MediaService.h"

#include <memory>

class PlaybackSession;

// The real media service: it plays MP3 files through the audio device and answers the
// channel's command texts for the one alias "CurrMp3". A failed command changes nothing.
class Mp3MediaService final : public MediaService
{
public:
    Mp3MediaService();
    ~Mp3MediaService() override;

    quint32 execute(const QString& command, QString* reply) override;
    QString errorText(quint32 status) const override;

private:
    MediaStatus run(const MediaCommand& command, QString* reply);
    MediaStatus open(const QString& path);

    std::unique_ptr<PlaybackSession> m_session; // the file open under the alias, if any
    int m_volume = 1000;                        // also for files opened later
};
