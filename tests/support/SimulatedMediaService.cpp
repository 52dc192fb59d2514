#include "SimulatedMediaService.h"

namespace {

constexpr quint32 Failed = 263; // any non-zero status will do

const QString Alias = " Alias CurrMp3";

} // namespace

quint32 SimulatedMediaService::execute(const QString& command, QString* reply)
{
    m_commands << command;
    if (command.startsWith("Open ") && command.endsWith(Alias)) {
        if (m_state != State::Closed)
            return Failed;
        const QString quoted = command.mid(5, command.size() - 5 - Alias.size());
        const QString path = quoted.mid(1, quoted.size() - 2);
        if (!m_lengths.contains(path))
            return Failed;
        m_file = path;
        m_state = State::Stopped;
        m_position = 0;
        return 0;
    }
    if (command == "Close All") {
        m_state = State::Closed;
        m_file.clear();
        m_position = 0;
        return 0;
    }
    if (command.startsWith("Setaudio CurrMp3 Volume to ")) {
        m_volume = command.section(' ', -1).toInt();
        return m_state == State::Closed ? Failed : 0;
    }
    if (m_state == State::Closed)
        return Failed;

    const qint64 length = m_lengths.value(m_file);
    if (command == "Set CurrMp3 time format 0")
        return 0;
    if (command.startsWith("Play CurrMp3 from ")) {
        m_position = command.section(' ', -1).toLongLong();
        m_state = State::Playing;
    } else if (command == "Pause CurrMp3") {
        if (m_state == State::Playing)
            m_state = State::Paused;
    } else if (command == "Resume CurrMp3") {
        if (m_state == State::Paused)
            m_state = State::Playing;
    } else if (command == "Stop CurrMp3") {
        m_state = State::Stopped;
    } else if (command.startsWith("Seek CurrMp3 To ")) {
        m_position = command.section(' ', -1).toLongLong();
        m_state = State::Stopped;
    } else if (command == "Status CurrMp3 Mode") {
        static const char* words[] = {"", "playing", "paused", "stopped"};
        *reply = words[int(m_state)];
    } else if (command == "Status CurrMp3 Length") {
        *reply = QString::number(length);
    } else if (command == "Status CurrMp3 Position") {
        *reply = QString::number(m_position);
    } else {
        return Failed;
    }
    return 0;
}

QString SimulatedMediaService::errorText(quint32 status) const
{
    return status == 0 ? QString("The specified command was carried out.")
                       : QString("The command failed.");
}
