#pragma once

#include "commands/CommandServices.h"
#include "commands/PlayerFile.h"

#include <QObject>

class CopyJobs;
class ProgressBar;
struct CutPanel;

// The cut panel's Cut and Save As: checks the mark and the player's file, asks for the target and
// writes the marked range of the player's file there. The progress shows on bar, the join
// panel's.
class CutCommand : public QObject
{
    Q_OBJECT

public:
    CutCommand(const CommandServices& services, CopyJobs& jobs, const CutPanel& cut,
               ProgressBar& bar, QObject* parent = nullptr);

    void fltCutAndSave_Click();

private:
    CommandServices s;
    CopyJobs& jobs;
    PlayerFile playerFile;
    ProgressBar& bar;
};
