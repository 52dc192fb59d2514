#include "commands/SaveTarget.h"

#include "commands/CopyJobs.h"
#include "commands/PlayerFile.h"
#include "controls/ProgressBar.h"
#include "dialogs/cCommonDLG.h"

#include <QFileInfo>

namespace {

const QString SaveWithPrompt = "524290"; // explorer, overwrite prompt

} // namespace

std::optional<SaveTarget> askSaveTarget(const CommandServices& s, CopyJobs& jobs, ProgressBar& bar,
                                        const PlayerFile& playerFile, const QString& source)
{
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(SaveWithPrompt);
    // Most often saved beside the file it comes from.
    s.dialog->ShowSave(QFileInfo(source).absolutePath());
    SaveTarget target{s.dialog->FileName()};
    // The picker runs an event loop of its own: a copy that started meanwhile (a screen reader's
    // delayed press) keeps the copy thread and its bar, and this one is refused.
    if (jobs.copyRunning()) {
        if (!target.path.isEmpty())
            jobs.refuseWhileCopying();
        return std::nullopt;
    }
    bar.setValue(0);
    if (target.path.isEmpty() || !jobs.agreeToReplace({target.path}, target.withoutTrash))
        return std::nullopt;
    playerFile.letGoOf(target.path);
    return target;
}
