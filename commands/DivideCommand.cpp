/*
 * Reads the divide panel on the window's thread, checks it and starts the divide on the copy
 * thread. divideForm gathers the fields, readDivideForm turns them into a request or a refusal,
 * and the job plans all parts before it writes any. The question about replacing files and the
 * release of the player's file come between, in that order.
 */
#include "commands/DivideCommand.h"

#include "base/LenientNumber.h"
#include "base/SurgeryError.h"
#include "commands/CopyJobs.h"
#include "commands/DivideForm.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "panels/Panels.h"
#include "surgery/ClosingLines.h"
#include "surgery/CutOrDivide.h"
#include "surgery/PartNames.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <limits>

namespace {

QString ownDescription(const SurgeryError& error)
{
    return error.description();
}

} // namespace

DivideCommand::DivideCommand(const CommandServices& services, CopyJobs& jobs,
                             const DividePanel& divide, QObject* parent)
    : QObject(parent), jobs(jobs), playerFile(*services.player, services.closePlayerFile),
      divide(divide)
{
    connect(divide.fltDivide, &MorphButton::Click, this, &DivideCommand::fltDivide_Click);
}

void DivideCommand::fltDivide_Click()
{
    if (jobs.refuseWhileCopying())
        return;
    DivideForm form = divideForm();
    // Kept apart from form.parts, which is capped, so that the job can still tell a count that is
    // too large.
    double count = 0;
    if (form.mode == DivideMode::EqualParts) {
        const double v = leadingNumber(divide.txtNumDivide->text());
        // A count that rounds to no part at all is refused like 0.
        if (!(v > 0) || roundHalfEven(v) == 0) {
            jobs.showError("Please inter divide number");
            divide.txtNumDivide->clear();
            divide.txtNumDivide->setFocus();
            return;
        }
        count = roundHalfEven(v);
        // Converting a double beyond int's range is undefined, so it is capped first: 3000000000
        // becomes 2147483647.
        form.parts = int(std::min<double>(count, std::numeric_limits<int>::max()));
    }
    if (form.source.isEmpty()) {
        jobs.showError("Please specify source mp3 file name");
        return;
    }
    if (form.folder.isEmpty()) {
        jobs.showError("Please specify destination directory");
        return;
    }
    const DivideFormReading reading = readDivideForm(form);
    if (!reading.refusal.isEmpty()) {
        jobs.showError(reading.refusal);
        return;
    }
    divide.ProgressBar1->setValue(0);

    // The equal parts and a cue sheet's tell their names before the file is read; the other ways
    // may write as many parts as the folder can hold, and every earlier part there is asked about.
    // A count beyond the most parts writes none.
    const bool tooMany = form.mode == DivideMode::EqualParts && count > MostParts;
    // Built from the request rather than the form, so the names asked about follow what the job
    // will be given.
    const DivideNames names(reading.request);
    bool withoutTrash = false;
    // Too many parts means an empty list and so no question about files that will not be written.
    if (!jobs.agreeToReplace(tooMany ? QStringList() : names.existing(), withoutTrash))
        return;
    // Only after the user has agreed, so a No leaves the player as it was, and only when a part
    // may take the name of the player's file.
    if (!tooMany && names.mayWrite(playerFile.path()))
        playerFile.letGoOf(playerFile.path());
    // The typed text is read here and captured, since widgets may be used only on the window's
    // thread. The count is captured as a double: 3000000000 is above the qint32 limit and ends in
    // the overflow error that quotes the typed text.
    jobs.start(
        *divide.ProgressBar1,
        [request = reading.request, count, typed = divide.txtNumDivide->text()](
            ProgressSink& bar, const ChunkFiles& files, QStringList& lines) {
            // A count beyond the most parts is refused by the divide itself, before it writes.
            if (request.mode == DivideMode::EqualParts &&
                count > std::numeric_limits<qint32>::max())
                throw SurgeryError(
                    SurgeryError::Overflow,
                    QString("Cannot divide into %1 parts: the number is too large.").arg(typed));
            // A plan that throws ends the job before writeDivide is reached.
            const DividePlan plan = planDivide(request, files, &bar);
            writeDivide(plan, bar, files);
            // An empty note adds no line, as copyEnded drops empty strings.
            lines += {wroteLine(plan.targets.size(), request.folder), plan.note};
        },
        form.folder, "Your file has been divided successfully", ownDescription, withoutTrash);
}

// Copies the fields as typed and judges none of them; the number of parts is left to
// fltDivide_Click, which can refuse it and put the cursor back in its field.
DivideForm DivideCommand::divideForm() const
{
    // The order must match that of the optDivide buttons: with button 2 checked, the mode is
    // AtPauses. A new way needs its place in both.
    static constexpr std::array ways{DivideMode::EqualParts, DivideMode::Length,
                                     DivideMode::AtPauses, DivideMode::CueSheet};
    DivideForm form;
    form.source = divide.txtSourcediv->text();
    form.folder = divide.txtDir->text();
    // With no button checked, the mode keeps the value a new DivideForm starts with.
    for (size_t way = 0; way < ways.size(); ++way) {
        if (divide.optDivide[way]->isChecked())
            form.mode = ways[way];
    }
    form.partTime = {divide.txtPartTime[0]->text(), divide.txtPartTime[1]->text()};
    form.pauseLength = divide.txtPauseLength->text();
    form.pauseLevel = divide.txtPauseLevel->text();
    form.shortestPart = divide.txtShortestPart->text();
    form.cueSheet = divide.txtCue->text();
    form.nearPause = divide.chkNearPause->isChecked();
    form.nearPauseSeconds = divide.txtNearPause->text();
    return form;
}
