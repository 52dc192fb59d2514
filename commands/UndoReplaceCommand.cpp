/*
 * Keeps the list of files the last replacing job reported, and shows the action while that list
 * can still be undone. A copy's success fills the list and names the action after it. Triggering
 * the action empties the list again and passes the files to the copy jobs as a job of their own.
 */
#include "commands/UndoReplaceCommand.h"

#include "commands/CopyJobs.h"
#include "dialogs/UserPrompts.h"
#include "surgery/Restore.h"

#include <QAction>
#include <QFileInfo>

namespace {

// One file gives its quoted name without the folder, several give a count such as 3 files. Both
// callers rule out an empty list first.
QString whatText(const QStringList& files)
{
    return files.size() == 1 ? QStringLiteral("\"%1\"").arg(QFileInfo(files.first()).fileName())
                             : QStringLiteral("%1 files").arg(files.size());
}

} // namespace

UndoReplaceCommand::UndoReplaceCommand(const CommandServices& services, CopyJobs& jobs,
                                       ProgressBar& bar, QAction& action, QObject* parent)
    : QObject(parent), s(services), jobs(jobs), playerFile(*s.player, s.closePlayerFile), bar(bar),
      action(action)
{
    action.setVisible(false);
    connect(&action, &QAction::triggered, this, &UndoReplaceCommand::undoReplace);
    connect(&jobs, &CopyJobs::copySucceeded, this, &UndoReplaceCommand::offer);
}

void UndoReplaceCommand::offer(const QStringList& replaced)
{
    // A job that replaced nothing leaves the last one to be undone; an undo offers nothing more.
    if (replaced.isEmpty())
        return;
    // A newer list takes the place of the older one, so just one job can be undone.
    m_replaced = replaced;
    action.setText(QStringLiteral("Undo Replace of %1").arg(whatText(replaced)));
    action.setVisible(true);
}

void UndoReplaceCommand::undoReplace()
{
    if (m_replaced.isEmpty() || jobs.refuseWhileCopying())
        return;
    const QString what = whatText(m_replaced);
    if (!s.prompts->askYesNo(s.owner,
                             QStringLiteral("Put the earlier %1 back from the trash? What is there "
                                            "now goes to the trash.")
                                 .arg(what),
                             QStringLiteral("Undo Replace")))
        return;
    // Emptied only after a Yes, so a No leaves the offer standing. The local copy goes into the
    // job, which may outlive this call.
    const QStringList files = std::exchange(m_replaced, {});
    action.setVisible(false);
    // The player has to let go before the job starts to move these files.
    for (const QString& file : files)
        playerFile.letGoOf(file);
    jobs.start(
        bar,
        [files](ProgressSink&, const ChunkFiles& chunkFiles, QStringList& lines) {
            for (const QString& file : files)
                lines << restoredLine(restoreFromTrash(file, chunkFiles));
        },
        files.first(), QStringLiteral("The replace of %1 has been undone").arg(what),
        [](const SurgeryError& error) { return error.description(); }, false);
}
