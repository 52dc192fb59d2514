#pragma once

#include <QObject>

#include <functional>

class cCommonDLG;
class cMCI;
class MediaService;
class ProgressBar;
class ProgressSink;
class QWidget;
class SurgeryError;
class UserPrompts;
struct CutPanel;
struct DividePanel;
struct JoinPanel;

// The buttons that cut, divide and join, and the buttons that fill their path fields. Each
// command checks its input in a fixed order, runs the copy and tells the user how it went in
// one message box.
class SurgeryCommands : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        QWidget* owner;       // the main window, owner of every dialog
        UserPrompts* prompts;
        cCommonDLG* dialog;   // the window's shared file dialog
        cMCI* player;         // the player's channel: its file is the one that is cut
        MediaService* media;  // for the join's own channel
    };

    SurgeryCommands(const Services& services, const CutPanel& cut, const DividePanel& divide,
                    const JoinPanel& join, QObject* parent = nullptr);

    void fltCutAndSave_Click();
    void fltDivide_Click();
    void fltMerge_Click();
    void fltBrowse_Click(int index);
    void fltBrowse3_Click();
    void fltBrowse1_Click();
    void optMerge_Click(int index);

    // True while a cut, divide or join copies.
    static bool copyRunning();

signals:
    // A copy ended, for a window that waits to close until then.
    void copyFinished();

private:
    void showError(const QString& text);
    void showFinish(const QString& text);
    QString pickExistingFile();
    // Runs one copy with its bar shown and turns every failure into one message.
    void runCopy(ProgressBar& bar, const std::function<QString(ProgressSink&)>& copy,
                 const std::function<QString(const SurgeryError&)>& describe);
    bool refuseWhileCopying();
    qint64 joinPlaySeconds(const QString& file1);

    Services s;
    const CutPanel& cut;
    const DividePanel& divide;
    const JoinPanel& join;
};
