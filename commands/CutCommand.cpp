/*
 * Serves one button with two tasks, saving the marked range or saving the file without the ranges
 * to remove. The edit model's signals keep the caption in step with the task that removes() picks.
 * A cut passes its checks in turn, then asks for a target, and only then hands the job to
 * CopyJobs.
 */
#include "commands/CutCommand.h"

#include "base/SurgeryError.h"
#include "commands/CopyJobs.h"
#include "commands/CutMark.h"
#include "commands/RemoveCommand.h"
#include "commands/SaveTarget.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "edit/EditModel.h"
#include "panels/Panels.h"
#include "playback/cMCI.h"
#include "surgery/ClosingLines.h"

namespace {

const QString CutCaption = "&Cut and Save As";
const QString RemoveCaption = "Remove and Save As";

const QString TooBigToCut = "The file is too big.Varnosk can not cut it\r\n"
                            "You can divide it to the smallest files and try again.";

// The channel answers in a blank-padded field; a message quotes the answer itself.
QString lengthReply(cMCI& channel)
{
    return channel.Length().trimmed();
}

} // namespace

CutCommand::CutCommand(const CommandServices& services, CopyJobs& jobs, const CutPanel& cut,
                       ProgressBar& bar, RemoveCommand& remove, QObject* parent)
    : QObject(parent), s(services), jobs(jobs), playerFile(*s.player, s.closePlayerFile), bar(bar),
      remove(remove), button(cut.fltCutAndSave)
{
    connect(button, &MorphButton::Click, this, &CutCommand::fltCutAndSave_Click);
    connect(&s.edits->mark(), &CutMarkSamples::changed, this, &CutCommand::showCaption);
    connect(s.edits, &EditModel::removedChanged, this, &CutCommand::showCaption);
}

bool CutCommand::removes() const
{
    // A set mark comes first: with both a mark and ranges to remove, the button cuts.
    return !s.edits->mark().isSet() && !s.edits->removed().empty();
}

void CutCommand::showCaption()
{
    button->setCaption(removes() ? RemoveCaption : CutCaption);
}

void CutCommand::fltCutAndSave_Click()
{
    // The checks below belong to the cut alone; a removal leaves them to saveAs.
    if (removes()) {
        remove.saveAs();
        return;
    }
    if (jobs.refuseWhileCopying())
        return;
    const CutMarkSamples& marks = s.edits->mark();
    if (!marks.isSet()) {
        jobs.showError("Please specify cut mark");
        return;
    }
    if (s.player->FileName().isEmpty()) {
        jobs.showError("Please play your mp3 first");
        return;
    }
    const QString source = playerFile.path();
    // The mark and the player's answer are taken as values at the press, so the job does not see a
    // mark that changes while the target is chosen or the copy runs.
    const CutMark mark{marks.start(), marks.end(), marks.sampleRate(), lengthReply(*s.player)};
    // Asked before the target, so that nobody picks a file name for a cut that is already known to
    // fail.
    if (const std::optional<QString> refusal = cutRefusedBeforeSaving(source, mark)) {
        jobs.showError(*refusal);
        return;
    }
    const std::optional<SaveTarget> saved = askSaveTarget(s, jobs, bar, playerFile, source);
    if (!saved)
        return;
    const QString target = saved->path;
    // The lambda runs on the copy thread after this method has returned, so it captures copies and
    // touches neither the player nor the edit model.
    jobs.start(
        bar,
        [source, target, mark](ProgressSink& progress, const ChunkFiles& files,
                               QStringList& lines) {
            cutMarked(source, target, mark, progress, files);
            // Gathered after cutMarked has returned, so a cut that throws adds no closing lines.
            lines += cutLines(source, target);
        },
        target, "Part of music has been saved successfully",
        [](const SurgeryError& error) {
            // Only an overflow gets the window's own wording; other errors describe themselves.
            return error.number() == SurgeryError::Overflow ? TooBigToCut : error.description();
        },
        saved->withoutTrash);
}
