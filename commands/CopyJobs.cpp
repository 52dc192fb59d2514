/*
 * Runs one copy at a time on the runner's thread and reports its end on the window's side. start
 * fills the report and hands the job over, the runner's signals move the bar, and copyEnded hides
 * it, shows one message and emits the closing signals. The report is the state that start and
 * copyEnded share, so a second start must wait until the first copy has ended.
 */
#include "commands/CopyJobs.h"

#include "base/SurgeryError.h"
#include "controls/ProgressBar.h"
#include "dialogs/UserPrompts.h"
#include "surgery/Trash.h"

#include <QFileInfo>

namespace {

const QString AnotherCopyRuns =
    "Another cut, divide or join is still running. Try again when it has finished.";

} // namespace

CopyJobs::CopyJobs(QWidget* owner, UserPrompts& prompts, QObject* parent)
    : QObject(parent), owner(owner), prompts(prompts), runner(new CopyRunner(this))
{
    // The bar is looked up at each signal, so one connection serves every job; report.bar is null
    // until the first start.
    connect(runner, &CopyRunner::progressed, this,
            [this](float value) { report.bar->setValue(value); });
    connect(runner, &CopyRunner::waitingForTheFile, this, [this] { report.bar->setWorking(); });
    connect(runner, &CopyRunner::finished, this, &CopyJobs::copyEnded);
}

bool CopyJobs::copyRunning() const
{
    return runner->busy();
}

void CopyJobs::showError(const QString& text)
{
    prompts.showMessage(owner, text, "Error", MessageIcon::Error);
}

void CopyJobs::showFinish(const QString& text)
{
    prompts.showMessage(owner, text, "Finish", MessageIcon::Information);
}

bool CopyJobs::refuseWhileCopying()
{
    if (!copyRunning())
        return false;
    showError(AnotherCopyRuns);
    return true;
}

bool CopyJobs::agreeToReplace(const QStringList& targets, bool& withoutTrash)
{
    const QStringList lost = untrashable(targets);
    // Set before the user answers, so it is true after a No as well; the caller has to go by the
    // return value first.
    withoutTrash = !lost.isEmpty();
    if (lost.isEmpty())
        return true;
    const QString question =
        lost.size() == 1
            ? QString("\"%1\" will be replaced and cannot be restored from the trash. Replace it?")
                  .arg(lost.first())
            : QString("%1 earlier parts in \"%2\" will be replaced and cannot be restored from "
                      "the trash. Replace them?")
                  .arg(lost.size())
                  .arg(QFileInfo(lost.first()).path());
    // The folder in the question for several files is that of the first, so such targets are
    // expected to share one folder.
    return prompts.askYesNo(owner, question, "Replace");
}

void CopyJobs::start(ProgressBar& bar, Job job, const QString& output, const QString& finished,
                     Describe describe, bool withoutTrash)
{
    // New lists for each copy, owned by both the report and the job, so that neither depends on
    // the other's lifetime and no line of an earlier copy returns.
    auto trashed = std::make_shared<QStringList>();
    auto lines = std::make_shared<QStringList>();
    report = {&bar, finished, std::move(describe), trashed, lines};
    bar.show();
    // The lists are written on the copy's thread and read once that has ended.
    runner->start(
        [job = std::move(job), withoutTrash, trashed, lines](ProgressSink& progress,
                                                             const ChunkFiles& files) {
            // The files come in as const, so the job's own settings are made on a copy.
            ChunkFiles replacing = files;
            replacing.allowReplaceWithoutTrash(withoutTrash);
            replacing.setTrashReport([trashed](const QString& file) { trashed->append(file); });
            job(progress, replacing, *lines);
        },
        output);
}

void CopyJobs::copyEnded()
{
    report.bar->hide();
    // Sent for success and failure alike, and before the message is shown; copySucceeded follows
    // only after it.
    emit copyFinished();
    if (const std::optional<SurgeryError>& failure = runner->failure()) {
        showError(report.describe(*failure));
    } else {
        QStringList lines = QStringList{report.finished} + *report.lines;
        lines += inTrashText(*report.trashed);
        // Parts of the message that have nothing to say are empty strings, and would otherwise
        // leave blank lines.
        lines.removeAll(QString());
        showFinish(lines.join(u'\n'));
        report.bar->setValue(0);
        emit copySucceeded(*report.trashed);
        return;
    }
    report.bar->setValue(0);
}
