#pragma once

#include "surgery/ChunkFiles.h"

#include <QStringList>
#include <map>

// Counts the file surgery's transfers by kind and makes a chosen one fail with a chosen errno.
class ScriptedIoFaults : public IoFaults
{
public:
    // The nth (from 1) transfer of this kind fails with systemError.
    void failAt(FileAction action, int nth, int systemError);

    int count(FileAction action) const;
    // The paths of the transfers of this kind, in order.
    QStringList paths(FileAction action) const;

    // Every volume reports bytes free from now on.
    void reportFree(qint64 bytes) { m_free = bytes; }

    int failure(FileAction action, const QString& path) override;
    qint64 freeBytes(const QString& folder) override;

private:
    std::map<FileAction, QStringList> m_paths;
    FileAction m_failingAction = FileAction::Read;
    int m_failingIndex = 0;
    int m_failingError = 0;
    qint64 m_free = -1;
};
