/*
 * Carries out parsed commands on at most one open playback session. run() passes each verb to the
 * session, and queries hand their text back through answer(). The volume is kept here too, so it
 * outlives a close and applies to the next file.
 */
#include "playback/Mp3MediaService.h"

#include "playback/PlaybackSession.h"

namespace {

QString modeWord(PlaybackMode mode)
{
    switch (mode) {
    case PlaybackMode::Playing:
        return QStringLiteral("playing");
    case PlaybackMode::Paused:
        return QStringLiteral("paused");
    case PlaybackMode::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

} // namespace

// Defined here because the header only forward-declares PlaybackSession, and destroying the
// unique_ptr needs the complete type.
Mp3MediaService::Mp3MediaService() = default;
Mp3MediaService::~Mp3MediaService() = default;

MediaStatus Mp3MediaService::run(const MediaCommand& command, QString* reply)
{
    using Verb = MediaCommand::Verb;
    // The cases below that use m_session without a null check rely on this test.
    if (command.needsOpenFile() && !m_session)
        return MediaStatus::NothingOpen;

    switch (command.verb) {
    case Verb::Open:
        return open(command.path);
    case Verb::CloseAll:
        // With nothing open this does nothing and still succeeds.
        m_session.reset();
        return MediaStatus::Ok;
    case Verb::SetVolume:
        m_volume = int(command.number);
        if (m_session)
            m_session->setVolume(m_volume);
        return MediaStatus::Ok;
    case Verb::SetTimeFormat: // milliseconds, the only format there is
        return MediaStatus::Ok;
    case Verb::Play:
        return m_session->playFrom(command.number, command.until);
    case Verb::Seek:
        return m_session->seekTo(command.number);
    case Verb::Stop:
        m_session->stop();
        return MediaStatus::Ok;
    case Verb::Pause:
        m_session->pause();
        return MediaStatus::Ok;
    case Verb::Resume:
        m_session->resume();
        return MediaStatus::Ok;
    case Verb::StatusMode:
        return answer(reply, modeWord(m_session->mode()));
    case Verb::StatusLength:
        return answer(reply, QString::number(m_session->lengthMs()));
    case Verb::StatusPosition:
        return answer(reply, QString::number(m_session->positionMs()));
    case Verb::StatusSampleRate:
        return answer(reply, QString::number(m_session->sampleRate()));
    }
    return MediaStatus::UnknownCommand;
}

MediaStatus Mp3MediaService::open(const QString& path)
{
    if (m_session)
        return MediaStatus::AliasInUse;
    MediaStatus status = MediaStatus::Ok;
    // A failed open returns null, so the alias stays free for another try and status carries the
    // reason.
    m_session = PlaybackSession::open(path, m_volume, status);
    return status;
}

MediaService& processMediaService()
{
    // Built on the first call, then shared by every later caller in the process.
    static Mp3MediaService service;
    return service;
}
