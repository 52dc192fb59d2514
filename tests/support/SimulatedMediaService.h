#pragma once

#include "playback/MediaService.h"

#include <QHash>
#include <QStringList>

// A media service that behaves like the real one without decoding anything: it keeps the state
// of one file under the alias (closed, playing, paused, stopped), answers Mode, Length and
// Position from it, and records every command. Tests move the play position by hand.
class SimulatedMediaService : public MediaService
{
public:
    enum class State
    {
        Closed,
        Playing,
        Paused,
        Stopped,
    };

    // Files that open, with their play length in milliseconds; any other file fails to open.
    void addFile(const QString& path, qint64 lengthMs) { m_lengths[path] = lengthMs; }

    quint32 execute(const QString& command, QString* reply) override;
    QString errorText(quint32 status) const override;

    QStringList commands() const { return m_commands; }
    void clearCommands() { m_commands.clear(); }
    State state() const { return m_state; }
    QString openFile() const { return m_file; }
    qint64 position() const { return m_position; }
    void setPosition(qint64 ms) { m_position = ms; }
    int volume() const { return m_volume; }

private:
    QStringList m_commands;
    QHash<QString, qint64> m_lengths;
    State m_state = State::Closed;
    QString m_file;
    qint64 m_position = 0;
    int m_volume = 1000;
};
