#pragma once

#include "commands/CommandServices.h"
#include "commands/PlayerFile.h"

#include <QObject>
#include <functional>

class CopyJobs;
class ProgressBar;

// Remove and Save As: writes the player's file without the ranges the edit model holds, to a file
// the save picker asks for, as varnosk-cli remove writes it; the closing box names the output and
// its length. Once saved, the ranges count as saved until they change again.
class RemoveCommand : public QObject
{
    Q_OBJECT

public:
    RemoveCommand(const CommandServices& services, CopyJobs& jobs, ProgressBar& bar,
                  QObject* parent = nullptr);

    // Asks for the target and starts the copy; then, once it has succeeded, runs next.
    void saveAs(std::function<void()> next = {});

private:
    CommandServices s;
    CopyJobs& jobs;
    PlayerFile playerFile;
    ProgressBar& bar;
};
