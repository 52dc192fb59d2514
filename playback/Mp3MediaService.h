#pragma once

#include "playback/ParsingMediaService.h"

#include <memory>

class PlaybackSession;

// The real media service: it plays MP3 files through the audio device and answers the
// channel's command texts for the one alias "CurrMp3". A failed command changes nothing.
class Mp3MediaService final : public ParsingMediaService
{
public:
    Mp3MediaService();
    ~Mp3MediaService() override;

private:
    MediaStatus run(const MediaCommand& command, QString* reply) override;
    MediaStatus open(const QString& path);

    std::unique_ptr<PlaybackSession> m_session; // the file open under the alias, if any
    int m_volume = 1000;                        // also for files opened later
};
