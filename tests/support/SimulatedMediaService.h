#pragma once

#include "playback/ParsingMediaService.h"

#include <QHash>
#include <QStringList>

// A media service that behaves like the real one without decoding anything: it reads commands
// with the real parser, keeps the state of one file under the alias (closed, playing, paused,
// stopped), answers Mode, Length, Position and the rate from it with the real status codes, and
// records every command. Time does not run by itself: tests move the play position by hand.
class SimulatedMediaService final : public ParsingMediaService
{
public:
    enum class State
    {
        Closed,
        Playing,
        Paused,
        Stopped,
    };

    // Every file's rate, in samples per second per channel.
    static constexpr int SampleRate = 44100;

    // The channel allows either answer to a seek while paused; the real service stays paused.
    enum class SeekWhilePaused
    {
        StaysPaused,
        Stops,
    };

    // Files that open, with their play length in milliseconds; any other file is not found.
    void addFile(const QString& path, qint64 lengthMs) { m_lengths[path] = lengthMs; }
    void setSeekWhilePaused(SeekWhilePaused answer) { m_seekWhilePaused = answer; }

    quint32 execute(const QString& command, QString* reply) override;

    QStringList commands() const { return m_commands; }
    void clearCommands() { m_commands.clear(); }
    State state() const { return m_state; }
    QString openFile() const { return m_file; }
    qint64 position() const { return m_position; }
    // Playback moved on to ms; a playing file that reaches its end, or the end of the range it
    // plays, has played out and stops.
    void setPosition(qint64 ms);
    int volume() const { return m_volume; }

private:
    MediaStatus run(const MediaCommand& command, QString* reply) override;
    MediaStatus open(const QString& path);
    MediaStatus seek(qint64 ms);
    qint64 length() const { return m_lengths.value(m_file); }

    QStringList m_commands;
    QHash<QString, qint64> m_lengths;
    SeekWhilePaused m_seekWhilePaused = SeekWhilePaused::StaysPaused;
    State m_state = State::Closed;
    QString m_file;
    qint64 m_position = 0;
    qint64 m_until = 0; // where the file playing stops
    int m_volume = 1000;
};
