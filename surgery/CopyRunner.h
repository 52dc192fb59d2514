#pragma once

#include "base/SurgeryError.h"
#include "surgery/ChunkFiles.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <optional>

class ProgressSink;
class QThread;

// Runs one copy at a time on a thread of its own, so that the thread that starts it never waits
// on the disk. Progress and the end come back as signals, queued to the thread that owns the
// runner, in the order they happened.
class CopyRunner : public QObject
{
    Q_OBJECT

public:
    // A copy: it moves its bytes through files and reports to bar, both on the copy's thread.
    // files carries the runner's stop request.
    using Job = std::function<void(ProgressSink& bar, const ChunkFiles& files)>;

    explicit CopyRunner(QObject* parent = nullptr);
    // A copy that still runs is cancelled and awaited; one that is already putting its files in
    // place finishes that.
    ~CopyRunner() override;
    CopyRunner(const CopyRunner&) = delete;
    CopyRunner& operator=(const CopyRunner&) = delete;

    // From start() until finished() is emitted.
    bool busy() const { return m_thread != nullptr; }

    // Starts job, which writes output; only when the runner is not busy. A failure of the job
    // that is not a SurgeryError (memory running out, say) is reported as a failure to write
    // output: nothing thrown on the copy's thread ends the program.
    void start(Job job, const QString& output);
    // Asks a running copy to stop after its current chunk, or before its files take their
    // targets' places; it then fails and removes what it wrote.
    void cancel() { m_cancelled = true; }

    // How the latest copy ended: its failure, or nothing when it succeeded.
    const std::optional<SurgeryError>& failure() const { return m_failure; }

    // Seam for tests: the copies' transfers ask faults first (see IoFaults). Not while busy.
    void setIoFaults(IoFaults* faults) { m_faults = faults; }

signals:
    void progressed(float value);
    // The copy waits for its file to be read through first; progressed ends the wait.
    void waitingForTheFile();
    // The copy has ended and the runner is free again; failure() tells how it went.
    void finished();

private:
    void reap();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::optional<SurgeryError> m_failure;
    IoFaults* m_faults = nullptr;
};
