#pragma once

#include "surgery/CopyRunner.h"

#include <QObject>
#include <functional>
#include <memory>

class ProgressBar;
class QWidget;
class SurgeryError;
class UserPrompts;

// What the cut, the divide and the join share once their form is read: one copy at a time on the
// copy thread, the question before replacing files no trash can take, and the one message box
// that tells how a copy went.
class CopyJobs : public QObject
{
    Q_OBJECT

public:
    using Describe = std::function<QString(const SurgeryError&)>;
    // A job on the copy thread; it adds the lines of its closing message after the first to lines.
    using Job = std::function<void(ProgressSink&, const ChunkFiles&, QStringList& lines)>;

    CopyJobs(QWidget* owner, UserPrompts& prompts, QObject* parent = nullptr);

    // True from the start of a cut, divide or join until it has reported back.
    bool copyRunning() const;
    // The copy thread: its signals tell how a copy progresses and when it ends.
    const CopyRunner& copies() const { return *runner; }

    void showError(const QString& text);
    // Shows that another copy still runs, when one does.
    bool refuseWhileCopying();
    // Whether a job that writes targets may go on: where it would replace files that no trash
    // can take, the user is asked first, and a Yes sets withoutTrash.
    bool agreeToReplace(const QStringList& targets, bool& withoutTrash);
    // Starts job, which writes output, on the copy thread with bar shown; the end hides the bar
    // and shows one message: finished, the lines the job added, and where the files replaced
    // have gone. withoutTrash lets the job replace files that no trash takes.
    void start(ProgressBar& bar, Job job, const QString& output, const QString& finished,
               Describe describe, bool withoutTrash);

signals:
    // A copy ended, for a window that waits to close until then.
    void copyFinished();
    // A copy succeeded, once its message has been shown; the files it put in the trash, where the
    // new ones took their names.
    void copySucceeded(const QStringList& replaced);

private:
    // What the window does with a copy's report.
    struct Report
    {
        ProgressBar* bar = nullptr;
        QString finished;                     // the first line of the message of success
        Describe describe;                    // the message of a failure
        std::shared_ptr<QStringList> trashed; // the files the copy put in the trash
        std::shared_ptr<QStringList> lines;   // what the job adds to the message of success
    };

    void showFinish(const QString& text);
    void copyEnded();

    QWidget* owner;
    UserPrompts& prompts;
    CopyRunner* runner;
    Report report;
};
