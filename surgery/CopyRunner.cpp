/*
 * Runs a job on its own QThread and turns its progress and end into signals. start() resets the
 * last outcome, the job's thread records any failure, and reap() frees the thread before
 * announcing the end. m_cancelled is atomic because both threads use it during a job.
 */
#include "surgery/CopyRunner.h"

#include "surgery/ProgressSink.h"

#include <QThread>

namespace {

// The bar as the copy's thread sees it: it keeps the value and sends every change on.
class SignalledProgress : public ProgressSink
{
public:
    SignalledProgress(std::function<void(float)> send, std::function<void()> sendWaiting)
        : m_send(std::move(send)), m_sendWaiting(std::move(sendWaiting))
    {
    }

    float value() const override { return m_value; }
    void setValue(float value) override
    {
        m_value = value;
        m_send(value);
    }
    void waitingForTheFile() override { m_sendWaiting(); }

private:
    std::function<void(float)> m_send;
    std::function<void()> m_sendWaiting;
    float m_value = 0;
};

} // namespace

CopyRunner::CopyRunner(QObject* parent) : QObject(parent) {}

CopyRunner::~CopyRunner()
{
    if (!m_thread)
        return;
    cancel();
    // The job's lambda uses this runner's members, so they must outlive the thread.
    m_thread->wait();
    delete m_thread;
}

void CopyRunner::start(Job job, const QString& output)
{
    Q_ASSERT(!busy());
    m_failure.reset();
    m_cancelled = false;
    m_thread = QThread::create([this, job = std::move(job), output] {
        SignalledProgress bar([this](float value) { emit progressed(value); },
                              [this] { emit waitingForTheFile(); });
        ChunkFiles files({}, m_faults);
        files.setStopRequest([this] { return m_cancelled.load(); });
        try {
            job(bar, files);
        } catch (...) {
            m_failure = currentFailure(output);
        }
    });
    connect(m_thread, &QThread::finished, this, &CopyRunner::reap);
    m_thread->start();
}

void CopyRunner::reap()
{
    // QThread emits finished shortly before the thread has really ended, and deleting it earlier
    // would be fatal.
    m_thread->wait();
    delete m_thread;
    // Cleared before the signal, so a slot connected to finished() can call start() at once.
    m_thread = nullptr;
    emit finished();
}
