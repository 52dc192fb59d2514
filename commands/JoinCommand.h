#pragma once

#include "commands/CommandServices.h"
#include "commands/PlayerFile.h"

#include <QObject>
#include <array>

class CopyJobs;
class QLabel;
class QLineEdit;
class SurgeryError;
struct JoinForm;
struct JoinPanel;

// The join panel's Merge: reads the panel, and for the middle mode the insert time typed in the
// minutes and seconds boxes lent by the divide panel; writes file 2 into file 1. The mode buttons
// enable those boxes.
class JoinCommand : public QObject
{
    Q_OBJECT

public:
    // The insert time's boxes and their labels, which stand on the divide panel.
    struct InsertTime
    {
        std::array<QLineEdit*, 2> boxes; // minutes, seconds
        std::array<QLabel*, 2> labels;
    };

    JoinCommand(const CommandServices& services, CopyJobs& jobs, const JoinPanel& join,
                const InsertTime& insertTime, QObject* parent = nullptr);

    void fltMerge_Click();
    void optMerge_Click(int index);

private:
    JoinForm joinForm() const;
    // A failure's message; a time beyond the end empties the time boxes too.
    QString describe(const SurgeryError& error);
    void refuseInsertTime();
    void clearInsertTime();

    CopyJobs& jobs;
    PlayerFile playerFile;
    const JoinPanel& join;
    InsertTime insertTime;
};
