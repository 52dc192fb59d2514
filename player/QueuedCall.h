#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

// Hands calls from any thread to the thread of a receiver, as queued calls, for as long as the
// receiver lives: once it has detached, calls still arriving are dropped.
class QueuedCall
{
public:
    explicit QueuedCall(QObject* receiver) : m_target(std::make_shared<Target>(receiver)) {}
    ~QueuedCall() { detach(); }
    QueuedCall(const QueuedCall&) = delete;
    QueuedCall& operator=(const QueuedCall&) = delete;

    // A function that any thread may call, any number of times, to run call on the receiver's
    // thread.
    std::function<void()> wrap(std::function<void()> call) const
    {
        return [target = m_target, call = std::move(call)] {
            const std::lock_guard lock(target->mutex);
            if (target->receiver)
                QMetaObject::invokeMethod(target->receiver, call, Qt::QueuedConnection);
        };
    }

    void detach()
    {
        const std::lock_guard lock(m_target->mutex);
        m_target->receiver = nullptr;
    }

private:
    struct Target
    {
        explicit Target(QObject* receiver) : receiver(receiver) {}
        std::mutex mutex;
        QObject* receiver;
    };
    std::shared_ptr<Target> m_target;
};
