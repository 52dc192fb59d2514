#pragma once

#include <QString>
#include <mutex>
#include <string>

// The numbered actions of a run and what answered them, for the report of a failed run: how to
// replay it first, then every action up to the failure. While it lives, a crash, a sanitizer
// report or a hang prints it too, from the dying process.
class ActionLog
{
public:
    explicit ActionLog(const QString& replay);
    ~ActionLog();
    ActionLog(const ActionLog&) = delete;
    ActionLog& operator=(const ActionLog&) = delete;

    // Starts the line of action number index.
    void begin(int index, const QString& action);
    // Adds what happened during the current action on a line of its own.
    void note(const QString& detail);
    // Writes the report to stderr, once; from any thread, and from a handler of a fatal signal.
    void print();

private:
    void append(const QString& line);

    std::mutex m_mutex;
    std::string m_text;
};
