/*
 * Carries out a press of Merge: the form is read and refused if need be, the length of file 1 is
 * looked up for the middle mode, the user agrees to the replacement, and a job for the copy thread
 * joins the files. An insert time is checked before the job when the analysis is ready, or at the
 * job's start when it is not. Both roads end in the same message and emptied time boxes.
 */
#include "commands/JoinCommand.h"

#include "base/SurgeryError.h"
#include "commands/CopyJobs.h"
#include "commands/JoinRequest.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "mp3/Mp3Analyses.h"
#include "panels/Panels.h"
#include "surgery/ClosingLines.h"
#include "surgery/Join.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString FileInUse = "File already in use.Close it and try again.";

} // namespace

JoinCommand::JoinCommand(const CommandServices& services, CopyJobs& jobs, const JoinPanel& join,
                         const InsertTime& insertTime, QObject* parent)
    : QObject(parent), jobs(jobs), playerFile(*services.player, services.closePlayerFile),
      join(join), insertTime(insertTime)
{
    connect(join.fltMerge, &MorphButton::Click, this, &JoinCommand::fltMerge_Click);
    for (int index = 0; index < 3; ++index)
        connect(join.optMerge[index], &QRadioButton::clicked, this,
                [this, index] { optMerge_Click(index); });
}

JoinForm JoinCommand::joinForm() const
{
    JoinForm form;
    form.file1 = join.txtSource->text();
    form.file2 = join.txtDest->text();
    for (int index = 0; index < 3; ++index)
        form.modeChecked[index] = join.optMerge[index]->isChecked();
    form.minutes = insertTime.boxes[0]->text();
    form.seconds = insertTime.boxes[1]->text();
    return form;
}

QString JoinCommand::describe(const SurgeryError& error)
{
    // Turning an error into text has a side effect here: the number 9 of insertTimeBeyondTheEnd
    // also empties the time boxes, as refuseInsertTime does for a time refused before the copy.
    if (error.number() == InsertTimeBeyondTheEnd)
        clearInsertTime();
    return error.number() == SurgeryError::FileAccess ? FileInUse : error.description();
}

void JoinCommand::refuseInsertTime()
{
    jobs.showError(OutOfRealTime);
    clearInsertTime();
}

void JoinCommand::clearInsertTime()
{
    // The boxes are on the divide panel; the first has the focus once that panel shows.
    for (QLineEdit* box : insertTime.boxes)
        box->clear();
    insertTime.boxes[0]->setFocus();
}

void JoinCommand::fltMerge_Click()
{
    if (jobs.refuseWhileCopying())
        return;
    join.Progress->setValue(0);
    const JoinRequest request = readJoinRequest(joinForm());
    // A refused time sets both timeRefused and refusal. Testing refusal first would show the same
    // text but leave the boxes filled.
    if (request.timeRefused) {
        refuseInsertTime();
        return;
    }
    if (!request.refusal.isEmpty()) {
        jobs.showError(request.refusal);
        return;
    }

    InsertAt at{request.mode};
    // File 1's length comes from its analysis. Still running, it is waited for on the copy
    // thread, and the insert time is checked there before anything is written.
    std::shared_ptr<Mp3Analysis> lengthPending;
    if (at.mode == JoinMode::Middle) {
        try {
            // A file 1 that is missing, no file or empty is reported for what it is, not as a
            // length the player cannot tell.
            joinFileLength(request.file1, ChunkFiles());
            lengthPending = Mp3Analyses::shared().of(request.file1);
            // With the analysis done the length is read now, and the pointer is reset: from here
            // on a null lengthPending means that at.playSeconds is known or not needed.
            if (lengthPending->indexed()) {
                at.playSeconds = analysedPlaySeconds(*lengthPending, request.file1);
                lengthPending.reset();
            }
        } catch (const SurgeryError& error) {
            jobs.showError(describe(error));
            join.Progress->setValue(0);
            return;
        }
        if (!lengthPending) {
            if (!insertTimeAccepted(request.minutes, request.seconds, at.playSeconds)) {
                refuseInsertTime();
                return;
            }
            at.seconds = insertSeconds(request.minutes, request.seconds);
        }
    }

    bool withoutTrash = false;
    // Consent comes before letGoOf, so a user who declines keeps the file in the player.
    if (!jobs.agreeToReplace({request.file1}, withoutTrash))
        return;
    playerFile.letGoOf(request.file1);
    // The job owns copies of the names, the time and the shared analysis pointer, because request
    // and at are gone once this method returns. It is mutable since it completes its own copy of
    // at.
    jobs.start(
        *join.Progress,
        [file1 = request.file1, file2 = request.file2, at, lengthPending, minutes = request.minutes,
         seconds = request.seconds](ProgressSink& bar, const ChunkFiles& files,
                                    QStringList& lines) mutable {
            if (lengthPending) {
                at.playSeconds = analysedPlaySeconds(*lengthPending, file1);
                if (!insertTimeAccepted(minutes, seconds, at.playSeconds))
                    throw insertTimeBeyondTheEnd();
                at.seconds = insertSeconds(minutes, seconds);
            }
            const JoinOutcome outcome = Join(file1, file2, at, bar, files);
            lines += joinLines(file1, outcome.mayClickWhereFile1Resumes);
        },
        request.file1, request.finished,
        [this](const SurgeryError& error) { return describe(error); }, withoutTrash);
}

void JoinCommand::optMerge_Click(int index)
{
    // The insert time counts in the middle mode alone, button 2, so the other two modes grey out
    // its boxes and labels.
    const bool middle = index == 2;
    for (QLineEdit* box : insertTime.boxes)
        box->setEnabled(middle);
    for (QLabel* label : insertTime.labels)
        label->setEnabled(middle);
}
