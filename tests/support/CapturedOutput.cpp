/*
 * Points both standard descriptors at one temporary file until the first text() or destruction
 * puts the saved duplicates back. Flushing before each switch keeps buffered stdio output on the
 * side where it was written.
 */
#include "CapturedOutput.h"

#include <cstdio>
#include <unistd.h>

CapturedOutput::CapturedOutput()
{
    if (!m_file.open())
        return;
    std::fflush(nullptr);
    m_savedOut = ::dup(STDOUT_FILENO);
    m_savedErr = ::dup(STDERR_FILENO);
    ::dup2(m_file.handle(), STDOUT_FILENO);
    ::dup2(m_file.handle(), STDERR_FILENO);
}

CapturedOutput::~CapturedOutput()
{
    restore();
}

QByteArray CapturedOutput::text()
{
    restore();
    m_file.seek(0);
    return m_file.readAll();
}

void CapturedOutput::restore()
{
    if (m_savedOut < 0)
        return;
    std::fflush(nullptr);
    ::dup2(m_savedOut, STDOUT_FILENO);
    ::dup2(m_savedErr, STDERR_FILENO);
    ::close(m_savedOut);
    ::close(m_savedErr);
    m_savedOut = m_savedErr = -1;
}
