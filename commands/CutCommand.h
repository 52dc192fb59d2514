#pragma once

#include "commands/CommandServices.h"
#include "commands/PlayerFile.h"

#include <QObject>

class CopyJobs;
class MorphButton;
class ProgressBar;
class RemoveCommand;
struct CutPanel;

// The cut panel's Cut and Save As: checks the mark and the player's file, asks for the target and
// writes the marked range of the player's file there. The progress shows on bar, the join
// panel's. While ranges are to be removed and no mark is set, the same button is Remove and Save
// As, which remove saves.
class CutCommand : public QObject
{
    Q_OBJECT

public:
    CutCommand(const CommandServices& services, CopyJobs& jobs, const CutPanel& cut,
               ProgressBar& bar, RemoveCommand& remove, QObject* parent = nullptr);

    void fltCutAndSave_Click();

private:
    // Whether the button removes ranges rather than cutting the mark.
    bool removes() const;
    void showCaption();

    CommandServices s;
    CopyJobs& jobs;
    PlayerFile playerFile;
    ProgressBar& bar;
    RemoveCommand& remove;
    MorphButton* button;
};
