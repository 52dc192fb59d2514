#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// Everything the process writes to its standard output and error while this object lives.
class CapturedOutput
{
public:
    CapturedOutput();
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Stops capturing and returns what was written.
    QByteArray text();

private:
    void restore();

    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
};
