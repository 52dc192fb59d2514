/*
 * Forwards each command first, then updates the noted file from its text: a successful Open sets
 * it, a Close clears it whatever the status.
 */
#include "WatchedMediaService.h"

quint32 WatchedMediaService::execute(const QString& command, QString* reply)
{
    const quint32 status = processMediaService().execute(command, reply);
    if (command.startsWith(u"Close", Qt::CaseInsensitive)) {
        m_openFile.clear();
    } else if (status == 0 && command.startsWith(u"Open \"", Qt::CaseInsensitive)) {
        // Open "<file>" Alias CurrMp3: the name itself may hold quotes.
        const qsizetype end = command.lastIndexOf(u"\" Alias", -1, Qt::CaseInsensitive);
        // The name starts at index 6, after Open and its quote; for "a.mp3" end is 11, giving 5
        // characters. A missing Alias (-1) or an empty name changes nothing.
        if (end > 6)
            m_openFile = command.mid(6, end - 6);
    }
    return status;
}

QString WatchedMediaService::errorText(quint32 status) const
{
    return processMediaService().errorText(status);
}
