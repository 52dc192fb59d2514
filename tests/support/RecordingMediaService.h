#pragma once

#include "playback/MediaService.h"

#include <QHash>
#include <QStringList>

// A media service for tests: it records every command text in order and answers from a script.
// A command with no scripted status gets the default status (0 unless set). A query gets its
// scripted reply whatever its status, so a test can show that the caller drops it on failure.
class RecordingMediaService : public MediaService
{
public:
    quint32 execute(const QString& command, QString* reply) override;
    QString errorText(quint32 status) const override;

    QStringList commands() const { return m_commands; }
    void clear() { m_commands.clear(); }

    void setReply(const QString& command, const QString& reply) { m_replies[command] = reply; }
    void setStatus(const QString& command, quint32 status) { m_statuses[command] = status; }
    void setDefaultStatus(quint32 status) { m_defaultStatus = status; }
    void setErrorText(quint32 status, const QString& text) { m_errorTexts[status] = text; }

private:
    QStringList m_commands;
    QHash<QString, QString> m_replies;
    QHash<QString, quint32> m_statuses;
    QHash<quint32, QString> m_errorTexts;
    quint32 m_defaultStatus = 0;
};
