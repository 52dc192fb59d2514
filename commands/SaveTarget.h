#pragma once

#include "commands/CommandServices.h"

#include <QString>
#include <optional>

class CopyJobs;
class PlayerFile;
class ProgressBar;

// Where a cut or a removal of source is saved.
struct SaveTarget
{
    QString path;
    bool withoutTrash = false; // the user agreed to replace a file no trash can take
};

// Asks the save picker, which opens beside source, for the file, and where it would replace a
// file no trash can take, whether to; the player lets go of the file when it holds it. Nothing when
// the user cancels, or when a copy started while the picker was open (which is then refused).
std::optional<SaveTarget> askSaveTarget(const CommandServices& s, CopyJobs& jobs, ProgressBar& bar,
                                        const PlayerFile& playerFile, const QString& source);
