#pragma once

#include "surgery/CopyRunner.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>

class cCommonDLG;
class QLineEdit;
struct DivideForm;
struct JoinForm;
class cMCI;
class CutMarkSamples;
class ProgressBar;
class QWidget;
class SurgeryError;
class UserPrompts;
struct CutPanel;
struct DividePanel;
struct JoinPanel;

// The buttons that cut, divide and join, and the buttons that fill their path fields. Each
// command checks its input in a fixed order, starts the copy on the copy thread and, when that
// reports back, tells the user how it went in one message box.
class SurgeryCommands : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        QWidget* owner; // the main window, owner of every dialog
        UserPrompts* prompts;
        cCommonDLG* dialog;          // the window's shared file dialog
        cMCI* player;                // the player's channel: its file is the one that is cut
        const CutMarkSamples* marks; // the player's cut mark
        // Stops the player and closes its file, before a job writes over that file.
        std::function<void()> closePlayerFile;
    };

    SurgeryCommands(const Services& services, const CutPanel& cut, const DividePanel& divide,
                    const JoinPanel& join, QObject* parent = nullptr);

    void fltCutAndSave_Click();
    void fltDivide_Click();
    void fltMerge_Click();
    void fltBrowse_Click(int index);
    void fltBrowse3_Click();
    void fltBrowse1_Click();
    void fltBrowseCue_Click();
    void optMerge_Click(int index);

    // True from the start of a cut, divide or join until it has reported back.
    bool copyRunning() const;
    // The copy thread: its signals tell how a copy progresses and when it ends.
    const CopyRunner& copies() const { return *runner; }

signals:
    // A copy ended, for a window that waits to close until then.
    void copyFinished();

private:
    using Describe = std::function<QString(const SurgeryError&)>;
    // What the window does with a copy's report.
    struct Report
    {
        ProgressBar* bar = nullptr;
        QString finished;                     // the message of success
        Describe describe;                    // the message of a failure
        std::shared_ptr<QStringList> trashed; // the files the copy put in the trash
        std::shared_ptr<QString> note;        // a line the job adds to the message of success
    };

    void showError(const QString& text);
    void showFinish(const QString& text);
    QString pickExistingFile();
    // Whether a job that writes targets may go on: where it would replace files that no trash
    // can take, the user is asked first, and a Yes sets withoutTrash.
    bool agreeToReplace(const QStringList& targets, bool& withoutTrash);
    // Starts job, which writes output, on the copy thread with bar shown; the end hides the bar
    // and shows one message, which tells where the files replaced have gone. withoutTrash lets
    // the job replace files that no trash takes; what the job leaves in note ends the message of
    // success.
    void startCopy(ProgressBar& bar, CopyRunner::Job job, const QString& output,
                   const QString& finished, Describe describe, bool withoutTrash,
                   std::shared_ptr<QString> note = nullptr);
    void copyEnded();
    bool refuseWhileCopying();
    // The join's form, read from the join panel and the divide panel's time boxes.
    JoinForm joinForm() const;
    // The divide's form, for the way checked on the divide panel.
    DivideForm divideForm() const;
    // Learns file 1's play length through a channel of its own; the player's file is closed.
    void refuseInsertTime();
    void clearInsertTime();
    // The file the player opened last, without the channel's quotes; empty before any.
    QString playerFile() const;
    // Closes the player's file when output, a file the job about to start writes, is that file.
    void letPlayerGoOf(const QString& output);
    // Of the parts a divide into count parts writes to folder, the one that may be the player's
    // file: the part of the number in its name, when the divide writes that part.
    QString partOfPlayerFile(const QString& folder, double count) const;

    // Controls one panel's command uses on another panel.
    // The join's insert time: the minutes and seconds boxes in the divide panel's frame.
    const std::array<QLineEdit*, 2>& insertTimeBoxes() const;
    // The cut's progress bar: the one on the join panel.
    ProgressBar& cutBar() const;

    Services s;
    const CutPanel& cut;
    const DividePanel& divide;
    const JoinPanel& join;
    CopyRunner* runner;
    Report report;
};
