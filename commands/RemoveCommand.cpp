/*
 * Copies the player's file without the ranges marked for removal, as a job on the copy thread.
 * saveAs reads source and ranges, asks for the target, connects its follow-up to the job's signals
 * and only then starts the job, so that neither signal is missed.
 */
#include "commands/RemoveCommand.h"

#include "commands/CopyJobs.h"
#include "commands/SaveTarget.h"
#include "edit/EditModel.h"
#include "surgery/AudioTimes.h"
#include "surgery/ClosingLines.h"

RemoveCommand::RemoveCommand(const CommandServices& services, CopyJobs& jobs, ProgressBar& bar,
                             QObject* parent)
    : QObject(parent), s(services), jobs(jobs), playerFile(*s.player, s.closePlayerFile), bar(bar)
{
}

void RemoveCommand::saveAs(std::function<void()> next)
{
    if (jobs.refuseWhileCopying())
        return;
    const QString source = playerFile.path();
    std::vector<SampleRange> ranges = s.edits->removed();
    if (source.isEmpty() || ranges.empty())
        return;
    const std::optional<SaveTarget> saved = askSaveTarget(s, jobs, bar, playerFile, source);
    if (!saved)
        return;
    const QString target = saved->path;
    // What counts as saved is what the copy writes, whatever changes while it runs.
    const int savedAt = s.edits->steps().index();
    // This object carries both connections, and deleting it cuts them. A failed copy deletes it
    // too, or the success of some later copy would run next and could mark these edits as saved.
    auto* once = new QObject(this);
    connect(&jobs, &CopyJobs::copyFinished, once, [this, once] {
        if (jobs.copies().failure())
            once->deleteLater();
    });
    connect(&jobs, &CopyJobs::copySucceeded, once, [this, once, savedAt, next] {
        once->deleteLater();
        // An edit made while the copy ran moves the index away from savedAt; the steps are then
        // not marked clean, since the file lacks that edit.
        if (s.edits->steps().index() == savedAt)
            s.edits->steps().setClean();
        if (next)
            next();
    });
    jobs.start(
        bar,
        [source, target, ranges](ProgressSink& progress, const ChunkFiles& files,
                                 QStringList& lines) mutable {
            const AudioTimes times(source, 0, &progress);
            // A mark set at the very end reaches past the last sample: to the end, that is.
            for (SampleRange& range : ranges)
                range.end = std::min(range.end, times.index().lengthSamples());
            lines += removeLines(source, target,
                                 RemoveRanges(times, target, ranges, false, progress, files));
        },
        target, "The ranges have been removed and the rest saved",
        [](const SurgeryError& error) { return error.description(); }, saved->withoutTrash);
}
