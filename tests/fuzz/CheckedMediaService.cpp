/*
 * Runs text commands on the media service and checks each answer against the rules for replies.
 * run() executes a command and passes the answer to check(), which reports a broken rule through
 * fail(); the answer is returned either way, so a fault does not stop the caller.
 */
#include "CheckedMediaService.h"

#include "playback/MediaCommand.h"
#include "playback/MediaService.h"

#include <algorithm>

namespace {

using Verb = MediaCommand::Verb;

// Accepts the digits 0 to 9 only, so an empty text, a sign or a blank fails.
bool isWholeNumber(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isModeWord(const QString& text)
{
    return text == u"playing" || text == u"paused" || text == u"stopped";
}

} // namespace

MediaAnswer CheckedMediaService::run(const QString& command)
{
    MediaAnswer answer;
    // A marker that fits none of the rules in check(), so a command that leaves the reply
    // unwritten is noticed.
    answer.reply = QStringLiteral("(untouched)");
    answer.status = processMediaService().execute(command, &answer.reply);
    check(command, answer);
    return answer;
}

void CheckedMediaService::closeAll()
{
    run(QStringLiteral("Close All"));
    // With nothing open the query has to fail, so status 0 is the fault here.
    if (run(QStringLiteral("Status CurrMp3 Mode")).status == 0)
        fail(QStringLiteral("Close All"), QStringLiteral("a file is still open afterwards"));
}

void CheckedMediaService::check(const QString& command, const MediaAnswer& answer)
{
    if (answer.status != 0) {
        if (!answer.reply.isEmpty())
            fail(command, QStringLiteral("failed with %1 but answered \"%2\"")
                              .arg(answer.status)
                              .arg(answer.reply));
        if (processMediaService().errorText(answer.status).isEmpty())
            fail(command, QStringLiteral("status %1 has no description").arg(answer.status));
        // The rules below describe successful answers only.
        return;
    }
    const ParsedMediaCommand parsed = parseMediaCommand(command);
    switch (parsed.command.verb) {
    case Verb::StatusLength:
    case Verb::StatusSampleRate:
        if (!isWholeNumber(answer.reply))
            fail(command, QStringLiteral("answered \"%1\"").arg(answer.reply));
        break;
    case Verb::StatusPosition: {
        if (!isWholeNumber(answer.reply))
            fail(command, QStringLiteral("answered \"%1\"").arg(answer.reply));
        // Goes through run(), so the length is checked too; that branch sends no further command,
        // which ends the recursion. A failed length query reads as 0, and a position equal to the
        // length is allowed.
        const MediaAnswer length = run(QStringLiteral("Status CurrMp3 Length"));
        if (answer.reply.toLongLong() > length.reply.toLongLong())
            fail(command, QStringLiteral("position %1 lies beyond the length %2")
                              .arg(answer.reply, length.reply));
        break;
    }
    case Verb::StatusMode:
        if (!isModeWord(answer.reply))
            fail(command, QStringLiteral("answered \"%1\"").arg(answer.reply));
        break;
    default:
        if (!answer.reply.isEmpty())
            fail(command, QStringLiteral("is no query but answered \"%1\"").arg(answer.reply));
        break;
    }
}

void CheckedMediaService::fail(const QString& command, const QString& what)
{
    // Keeps the first fault only, as later ones may just follow from it.
    if (m_fault.isEmpty())
        m_fault = QStringLiteral("\"%1\" %2").arg(command, what);
}
