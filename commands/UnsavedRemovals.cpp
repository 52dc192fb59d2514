/*
 * Puts the unsaved ranges to the user and either lets the caller go on at once or hands its next
 * step to RemoveCommand.
 */
#include "commands/UnsavedRemovals.h"

#include "commands/RemoveCommand.h"
#include "dialogs/UserPrompts.h"
#include "edit/EditModel.h"

#include <QFileInfo>

UnsavedRemovals::UnsavedRemovals(QWidget* owner, UserPrompts& prompts, EditModel& edits,
                                 RemoveCommand& remove, QObject* parent)
    : QObject(parent), owner(owner), prompts(prompts), edits(edits), remove(remove)
{
}

bool UnsavedRemovals::mayLeave(std::function<void()> next)
{
    if (!edits.hasUnsavedRemovals())
        return true;
    const qsizetype count = qsizetype(edits.removed().size());
    const QString ranges =
        count == 1 ? QStringLiteral("1 range") : QStringLiteral("%1 ranges").arg(count);
    // One arg call fills all four places together, so a % sequence in the file name is not taken
    // for a place. One range reads "is" and "it", three read "are" and "them".
    const QString question =
        QStringLiteral("%1 marked for removal from \"%2\" %3 not saved yet. Save the file without "
                       "%4 first?")
            .arg(ranges, QFileInfo(edits.file()).fileName(),
                 count == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    switch (prompts.askSaveDiscardCancel(owner, question, QStringLiteral("Unsaved Removals"))) {
    case UnsavedAnswer::Save:
        // The caller must not go on after this false, as next does so in its stead. After Discard,
        // next is dropped and the caller itself continues.
        remove.saveAs(std::move(next));
        return false;
    case UnsavedAnswer::Discard:
        edits.forgetEdits();
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}
