#pragma once

#include <QString>

struct MediaAnswer
{
    quint32 status = 0;
    QString reply;
};

// The process-wide media service, with the promises every answer keeps checked as it runs:
// a failed command answers nothing and has a description; a query answers whole milliseconds or
// a mode word; a position never lies beyond the length; after "Close All" nothing is open.
class CheckedMediaService
{
public:
    MediaAnswer run(const QString& command);
    // Closes whatever is open, so that the next input starts afresh.
    void closeAll();

    // The first broken promise, or an empty text.
    const QString& fault() const { return m_fault; }

private:
    void check(const QString& command, const MediaAnswer& answer);
    void fail(const QString& command, const QString& what);

    QString m_fault;
};
