/*
 * Plays the part of a media service as a small state machine. Each command string is recorded and
 * handed to the base class, whose parser is to come back through run() with the parsed command.
 * run() changes the state, position and range end that the status queries then answer from. Only
 * setPosition moves playback forward, so a test decides when a range has played out.
 */
#include "SimulatedMediaService.h"

namespace {

using Verb = MediaCommand::Verb;

QString modeWord(SimulatedMediaService::State state)
{
    switch (state) {
    case SimulatedMediaService::State::Playing:
        return QStringLiteral("playing");
    case SimulatedMediaService::State::Paused:
        return QStringLiteral("paused");
    case SimulatedMediaService::State::Closed:
    case SimulatedMediaService::State::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

} // namespace

quint32 SimulatedMediaService::execute(const QString& command, QString* reply)
{
    // Recorded before it is parsed, so commands that are refused appear in the list too.
    m_commands << command;
    return ParsingMediaService::execute(command, reply);
}

void SimulatedMediaService::setPosition(qint64 ms)
{
    // While playing, the end of the range caps the position, otherwise the file's length does:
    // playing 1000 to 2000, a move to 2500 lands on 2000 and stops.
    const qint64 end = m_state == State::Playing ? m_until : length();
    m_position = std::min(ms, end);
    if (m_state == State::Playing && m_position == end)
        m_state = State::Stopped;
}

MediaStatus SimulatedMediaService::run(const MediaCommand& command, QString* reply)
{
    // Checked ahead of the switch, so the cases below that need a file can rely on length() being
    // that of the open one.
    if (command.needsOpenFile() && m_state == State::Closed)
        return MediaStatus::NothingOpen;

    switch (command.verb) {
    case Verb::Open:
        return open(command.path);
    case Verb::CloseAll:
        m_state = State::Closed;
        m_file.clear();
        m_position = 0;
        return MediaStatus::Ok;
    case Verb::SetVolume:
        m_volume = int(command.number);
        return MediaStatus::Ok;
    case Verb::SetTimeFormat:
        return MediaStatus::Ok;
    case Verb::Play:
        // Both ends may equal the length, but a range may not run backwards: in a file of 5000 ms,
        // 4000 to 5000 plays and 4000 to 3000 is refused, leaving the state untouched.
        if (command.number > length() ||
            (command.until && (*command.until < command.number || *command.until > length())))
            return MediaStatus::OutOfRange;
        m_position = command.number;
        m_until = command.until.value_or(length());
        m_state = State::Playing;
        return MediaStatus::Ok;
    case Verb::Seek:
        return seek(command.number);
    case Verb::Stop:
        m_state = State::Stopped;
        return MediaStatus::Ok;
    case Verb::Pause:
        if (m_state == State::Playing)
            m_state = State::Paused;
        return MediaStatus::Ok;
    case Verb::Resume:
        if (m_state == State::Paused)
            m_state = State::Playing;
        return MediaStatus::Ok;
    case Verb::StatusMode:
        return answer(reply, modeWord(m_state));
    case Verb::StatusLength:
        return answer(reply, QString::number(length()));
    case Verb::StatusPosition:
        return answer(reply, QString::number(m_position));
    case Verb::StatusSampleRate:
        return answer(reply, QString::number(SampleRate));
    }
    return MediaStatus::UnknownCommand;
}

MediaStatus SimulatedMediaService::open(const QString& path)
{
    // The alias is tested before the path, so a second open reports the alias even when the file
    // is unknown.
    if (m_state != State::Closed)
        return MediaStatus::AliasInUse;
    if (!m_lengths.contains(path))
        return MediaStatus::FileNotFound;
    m_file = path;
    m_state = State::Stopped;
    m_position = 0;
    return MediaStatus::Ok;
}

MediaStatus SimulatedMediaService::seek(qint64 ms)
{
    if (ms > length())
        return MediaStatus::OutOfRange;
    m_position = ms;
    const bool staysPaused =
        m_state == State::Paused && m_seekWhilePaused == SeekWhilePaused::StaysPaused;
    if (!staysPaused)
        m_state = State::Stopped;
    return MediaStatus::Ok;
}
