/*
 * Times the gaps between timer beats on the creating thread, while a second thread compares the
 * last beat with the clock. Only the atomic beat time and the mutex-guarded stop flag are shared
 * between the two. beat() touches the tag and the longest gap without a lock, so they belong to
 * the loop's thread.
 */
#include "EventLoopWatchdog.h"

namespace {

// Short enough to see a stall of a few milliseconds, long enough to leave the loop idle between.
constexpr int BeatIntervalMs = 5;

} // namespace

EventLoopWatchdog::EventLoopWatchdog(std::chrono::milliseconds hangAfter,
                                     std::function<void()> onHang)
    : m_hangAfter(hangAfter), m_onHang(std::move(onHang)), m_lastBeatMs(nowMs())
{
    m_beat.setTimerType(Qt::PreciseTimer);
    m_beat.setInterval(BeatIntervalMs);
    connect(&m_beat, &QTimer::timeout, this, &EventLoopWatchdog::beat);
    m_beat.start();
    m_sinceBeat.start();
    // Started last, because watch() uses the members set up before it.
    m_watcher = std::thread([this] { watch(); });
}

EventLoopWatchdog::~EventLoopWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_watcher.join();
}

qint64 EventLoopWatchdog::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void EventLoopWatchdog::beat()
{
    const double gapMs = m_sinceBeat.nsecsElapsed() / 1e6;
    m_sinceBeat.restart();
    m_lastBeatMs = nowMs();
    if (gapMs > m_longestMs) {
        m_longestMs = gapMs;
        m_longestTag = m_tag;
    }
}

void EventLoopWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stopping; })) {
        // Looked at every 200 ms: with hangAfter 1000, onHang runs 1000 to about 1200 ms after the
        // last beat, on this thread.
        if (nowMs() - m_lastBeatMs > m_hangAfter.count()) {
            m_onHang();
            return;
        }
    }
}
