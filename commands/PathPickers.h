#pragma once

#include "commands/CommandServices.h"

#include <QObject>

struct DividePanel;
struct JoinPanel;

// The buttons that fill the divide and join panels' path boxes from a picker.
class PathPickers : public QObject
{
    Q_OBJECT

public:
    PathPickers(const CommandServices& services, const DividePanel& divide, const JoinPanel& join,
                QObject* parent = nullptr);

    void fltBrowse_Click(int index); // the join's file 1 (0) and file 2 (1)
    void fltBrowse3_Click();         // the divide's source
    void fltBrowse1_Click();         // the divide's folder
    void fltBrowseCue_Click();       // the divide's cue sheet

private:
    QString pickExistingFile();

    CommandServices s;
    const DividePanel& divide;
    const JoinPanel& join;
};
