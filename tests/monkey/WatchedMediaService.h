#pragma once

#include "playback/MediaService.h"

// The process's real media service, passed through untouched, noting which file is open under
// the alias, so that a test can answer a save picker with the file the player holds.
class WatchedMediaService : public MediaService
{
public:
    quint32 execute(const QString& command, QString* reply) override;
    QString errorText(quint32 status) const override;

    // The file opened last, or nothing once the alias was closed.
    QString openFile() const { return m_openFile; }

private:
    QString m_openFile;
};
