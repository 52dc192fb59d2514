#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Watches the event loop of the thread that creates it. A short timer beats on every pass of the
// loop; a thread of its own calls onHang, once, when no beat came for hangAfter. The longest time
// between two beats, the longest the loop stood still, is kept with the tag that was current when
// the loop came back (for example the number of the action that held it).
class EventLoopWatchdog : public QObject
{
public:
    EventLoopWatchdog(std::chrono::milliseconds hangAfter, std::function<void()> onHang);
    ~EventLoopWatchdog() override;
    EventLoopWatchdog(const EventLoopWatchdog&) = delete;
    EventLoopWatchdog& operator=(const EventLoopWatchdog&) = delete;

    void setTag(int tag) { m_tag = tag; }
    double longestStallMs() const { return m_longestMs; }
    int longestStallTag() const { return m_longestTag; }

private:
    void beat();
    void watch();
    static qint64 nowMs();

    const std::chrono::milliseconds m_hangAfter;
    const std::function<void()> m_onHang;
    QTimer m_beat;
    QElapsedTimer m_sinceBeat;
    std::atomic<qint64> m_lastBeatMs;
    int m_tag = 0;
    double m_longestMs = 0;
    int m_longestTag = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_watcher;
};
