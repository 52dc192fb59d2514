#pragma once

#include "commands/CommandServices.h"
#include "commands/PlayerFile.h"

#include <QObject>
#include <QStringList>

class CopyJobs;
class ProgressBar;
class QAction;

// The window's Undo Replace of "x.mp3": after a job that replaced files (a join, a divide over
// earlier parts, a save over a file), it asks, then puts the earlier files back from the trash,
// the newer ones going there in their place, and says so. It has no key: Ctrl+Z undoes edits.
class UndoReplaceCommand : public QObject
{
    Q_OBJECT

public:
    UndoReplaceCommand(const CommandServices& services, CopyJobs& jobs, ProgressBar& bar,
                       QAction& action, QObject* parent = nullptr);

    void undoReplace();

private:
    void offer(const QStringList& replaced);

    CommandServices s;
    CopyJobs& jobs;
    PlayerFile playerFile;
    ProgressBar& bar;
    QAction& action;
    QStringList m_replaced; // by the last job that replaced any
};
