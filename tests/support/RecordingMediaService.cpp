/*
 * Logs each command, then answers from the scripted tables.
 */
#include "RecordingMediaService.h"

quint32 RecordingMediaService::execute(const QString& command, QString* reply)
{
    m_commands.append(command);
    // An unscripted command clears the reply to an empty string; a null reply is skipped.
    if (reply)
        *reply = m_replies.value(command);
    return m_statuses.value(command, m_defaultStatus);
}

QString RecordingMediaService::errorText(quint32 status) const
{
    return m_errorTexts.value(status, QStringLiteral("error %1").arg(status));
}
