/*
 * Checks the join form and turns it into a JoinRequest, then supplies the play length and the
 * error needed to test the insert time against file 1. readJoinRequest returns at the first fault
 * it finds and reads the time for the middle mode alone.
 */
#include "commands/JoinRequest.h"

#include "base/LenientNumber.h"
#include "base/SurgeryError.h"
#include "commands/CutMark.h"
#include "mp3/Mp3Analysis.h"

JoinRequest readJoinRequest(const JoinForm& form)
{
    JoinRequest request;
    if (form.file1.isEmpty()) {
        request.refusal = QStringLiteral("Please specify original mp3 file name");
        return request;
    }
    if (form.file2.isEmpty()) {
        request.refusal = QStringLiteral("Please specify attachment file name");
        return request;
    }
    request.file1 = form.file1;
    request.file2 = form.file2;
    if (form.modeChecked[0]) {
        request.mode = JoinMode::Start;
        request.finished = QStringLiteral("File has been attached as a begining successfully");
        return request;
    }
    if (form.modeChecked[1]) {
        request.mode = JoinMode::End;
        request.finished = QStringLiteral("File has been attached as a ending successfully");
        return request;
    }
    // Neither of the first two buttons was checked, so the form counts as middle without a look at
    // modeChecked[2].
    request.mode = JoinMode::Middle;
    request.finished = QStringLiteral("File has been attached as a middling successfully");
    request.minutes = leadingNumber(form.minutes);
    request.seconds = leadingNumber(form.seconds);
    if (!insertTimeWellFormed(request.minutes, request.seconds)) {
        request.refusal = OutOfRealTime;
        request.timeRefused = true;
    }
    return request;
}

qint64 analysedPlaySeconds(Mp3Analysis& analysis, const QString& file1)
{
    // index() has to come first, since the length is asked of the finished analysis. No length
    // becomes an empty string.
    analysis.index();
    const std::optional<qint64> lengthMs = analysis.playLengthMs();
    return playSecondsFromLength(lengthMs ? QString::number(*lengthMs) : QString(), file1);
}

SurgeryError insertTimeBeyondTheEnd()
{
    return SurgeryError(InsertTimeBeyondTheEnd, OutOfRealTime);
}
