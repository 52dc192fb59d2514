#pragma once

#include "commands/CommandServices.h"
#include "commands/PlayerFile.h"

#include <QObject>

class CopyJobs;
struct DivideForm;
struct DividePanel;

// The divide panel's Divide Mp3 File: reads the panel for the way it checks, and writes the parts
// into the folder.
class DivideCommand : public QObject
{
    Q_OBJECT

public:
    DivideCommand(const CommandServices& services, CopyJobs& jobs, const DividePanel& divide,
                  QObject* parent = nullptr);

    void fltDivide_Click();

private:
    // The divide's form, for the way checked on the divide panel.
    DivideForm divideForm() const;

    CopyJobs& jobs;
    PlayerFile playerFile;
    const DividePanel& divide;
};
