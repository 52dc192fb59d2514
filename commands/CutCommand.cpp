#include "commands/CutCommand.h"

#include "base/SurgeryError.h"
#include "commands/CopyJobs.h"
#include "commands/CutMark.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "dialogs/cCommonDLG.h"
#include "panels/Panels.h"
#include "playback/cMCI.h"
#include "player/CutMarkSamples.h"
#include "surgery/ClosingLines.h"

#include <QFileInfo>

namespace {

const QString SaveWithPrompt = "524290"; // explorer, overwrite prompt

const QString TooBigToCut = "The file is too big.Varnosk can not cut it\r\n"
                            "You can divide it to the smallest files and try again.";

// The channel answers in a blank-padded field; a message quotes the answer itself.
QString lengthReply(cMCI& channel)
{
    return channel.Length().trimmed();
}

} // namespace

CutCommand::CutCommand(const CommandServices& services, CopyJobs& jobs, const CutPanel& cut,
                       ProgressBar& bar, QObject* parent)
    : QObject(parent), s(services), jobs(jobs), playerFile(*s.player, s.closePlayerFile), bar(bar)
{
    connect(cut.fltCutAndSave, &MorphButton::Click, this, &CutCommand::fltCutAndSave_Click);
}

void CutCommand::fltCutAndSave_Click()
{
    if (jobs.refuseWhileCopying())
        return;
    if (!s.marks->isSet()) {
        jobs.showError("Please specify cut mark");
        return;
    }
    if (s.player->FileName().isEmpty()) {
        jobs.showError("Please play your mp3 first");
        return;
    }
    const QString source = playerFile.path();
    const CutMark mark{s.marks->start(), s.marks->end(), s.marks->sampleRate(),
                       lengthReply(*s.player)};
    if (const std::optional<QString> refusal = cutRefusedBeforeSaving(source, mark)) {
        jobs.showError(*refusal);
        return;
    }
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(SaveWithPrompt);
    // A cut is most often saved beside the file it comes from.
    s.dialog->ShowSave(QFileInfo(source).absolutePath());
    const QString target = s.dialog->FileName();
    // The picker runs an event loop of its own: a copy that started meanwhile (a screen reader's
    // delayed press) keeps the copy thread and its bar, and the cut is refused.
    if (jobs.copyRunning()) {
        if (!target.isEmpty())
            jobs.refuseWhileCopying();
        return;
    }
    bar.setValue(0);
    if (target.isEmpty())
        return;

    bool withoutTrash = false;
    if (!jobs.agreeToReplace({target}, withoutTrash))
        return;
    playerFile.letGoOf(target);
    jobs.start(
        bar,
        [source, target, mark](ProgressSink& progress, const ChunkFiles& files,
                               QStringList& lines) {
            cutMarked(source, target, mark, progress, files);
            lines += cutLines(source, target);
        },
        target, "Part of music has been saved successfully",
        [](const SurgeryError& error) {
            return error.number() == SurgeryError::Overflow ? TooBigToCut : error.description();
        },
        withoutTrash);
}
