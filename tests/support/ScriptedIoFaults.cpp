/*
 * Logs the path of each transfer under its kind, and the length of that log numbers the transfer
 * that may fail.
 */
#include "ScriptedIoFaults.h"

void ScriptedIoFaults::failAt(FileAction action, int nth, int systemError)
{
    m_failingAction = action;
    m_failingIndex = nth;
    m_failingError = systemError;
}

int ScriptedIoFaults::count(FileAction action) const
{
    return int(paths(action).size());
}

QStringList ScriptedIoFaults::paths(FileAction action) const
{
    const auto found = m_paths.find(action);
    return found == m_paths.end() ? QStringList() : found->second;
}

int ScriptedIoFaults::failure(FileAction action, const QString& path)
{
    QStringList& seen = m_paths[action];
    seen.append(path);
    const int nth = int(seen.size());
    // The count runs from the object's start, not from failAt: after three reads, failAt with 4
    // fails the next one.
    return action == m_failingAction && nth == m_failingIndex ? m_failingError : 0;
}

qint64 ScriptedIoFaults::freeBytes(const QString& folder)
{
    Q_UNUSED(folder);
    return m_free;
}
