/*
 * Looks analyses up by file and has two background threads fill them in. A request either moves a
 * known analysis to the back of m_kept or creates one and queues it; the first thread indexes it
 * and may pass it on to the levels queue, which the second thread works through. The queues hold
 * weak pointers, so waiting in one does not keep an analysis alive. m_mutex guards the queues and
 * m_kept but is released during the indexing and decoding.
 */
#include "mp3/Mp3Analyses.h"

#include "base/RegularFile.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

Mp3Analyses::Mp3Analyses(qint64 budgetBytes)
    : m_budgetBytes(budgetBytes), m_worker([this] { work(); }),
      m_levelsWorker([this] { makeLevels(); })
{
}

Mp3Analyses::~Mp3Analyses()
{
    {
        // Set under the mutex so that a thread that has just found its queue empty cannot miss the
        // wake-up and sleep through the join.
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    // Read between frames without the mutex, this cuts a decode short; an index under way is still
    // finished before the join returns.
    m_stopLevels = true;
    m_wake.notify_all();
    m_worker.join();
    m_levelsWorker.join();
}

Mp3Analyses& Mp3Analyses::shared()
{
    static Mp3Analyses analyses;
    return analyses;
}

std::shared_ptr<Mp3Analysis> Mp3Analyses::of(int fd, const QString& path)
{
    const std::optional<FileIdentity> identity = FileIdentity::of(fd);
    if (!identity)
        return nullptr;
    const std::lock_guard lock(m_mutex);
    const auto known = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& analysis) {
        return analysis->identity().sameFile(*identity);
    });
    if (known != m_kept.end()) {
        std::shared_ptr<Mp3Analysis> analysis = *known;
        // Taken out either way: an unchanged one goes back in as the latest used, a stale one
        // stays out.
        m_kept.erase(known);
        if (analysis->identity() == *identity) {
            m_kept.push_back(analysis);
            keepWithinBudget();
            return analysis;
        }
        // Written over since: those bytes are gone.
    }
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    auto analysis = std::make_shared<Mp3Analysis>(own, path, *identity);
    analysis->setGate(m_gate);
    m_kept.push_back(analysis);
    m_queue.push_back(analysis);
    keepWithinBudget();
    // Both threads wait on m_wake, so notify_one could wake the one whose queue is still empty.
    m_wake.notify_all();
    return analysis;
}

std::shared_ptr<Mp3Analysis> Mp3Analyses::of(const QString& path)
{
    const int fd = openRegularFile(path);
    std::shared_ptr<Mp3Analysis> analysis = of(fd, path);
    ::close(fd);
    if (!analysis)
        throw fileError(EIO, path, FileAction::Read);
    return analysis;
}

qint64 Mp3Analyses::bytesHeld() const
{
    const std::lock_guard lock(m_mutex);
    qint64 bytes = 0;
    for (const std::shared_ptr<Mp3Analysis>& analysis : m_kept)
        bytes += analysis->bytesHeld();
    return bytes;
}

void Mp3Analyses::setGate(Mp3Analysis::Gate gate)
{
    const std::lock_guard lock(m_mutex);
    m_gate = std::move(gate);
}

std::shared_ptr<Mp3Analysis> Mp3Analyses::takeNext(std::deque<std::weak_ptr<Mp3Analysis>>& queue)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || !queue.empty(); });
        if (m_quit)
            return nullptr;
        std::shared_ptr<Mp3Analysis> next = queue.front().lock();
        queue.pop_front();
        // One dropped before its turn is made by whoever still asks for it.
        if (next)
            return next;
    }
}

// Both threads stand behind the window's thread and the sound when the cores are busy: an
// analysis only waits.
void Mp3Analyses::work()
{
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    while (const std::shared_ptr<Mp3Analysis> next = takeNext(m_queue)) {
        next->run();
        const std::lock_guard lock(m_mutex);
        keepWithinBudget();
        if (m_levelsAhead) {
            m_levelsQueue.push_back(next);
            m_wake.notify_all();
        }
    }
}

void Mp3Analyses::makeLevels()
{
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    while (const std::shared_ptr<Mp3Analysis> next = takeNext(m_levelsQueue)) {
        // Levels nobody can ask for any more (dropped from the set, held by nobody) are given up.
        next->makeLevels([&] { return m_stopLevels || next.use_count() == 1; });
        const std::lock_guard lock(m_mutex);
        keepWithinBudget();
    }
}

void Mp3Analyses::keepWithinBudget()
{
    qint64 bytes = 0;
    for (const std::shared_ptr<Mp3Analysis>& analysis : m_kept)
        bytes += analysis->bytesHeld();
    // With a budget of 256 MiB, holdings of 100, 120 and 90 add up to 310: the first goes and 210
    // stay. One not yet indexed counts as 0, and even a sole analysis is dropped when it exceeds
    // the budget.
    while (bytes > m_budgetBytes) {
        bytes -= m_kept.front()->bytesHeld();
        m_kept.pop_front();
    }
}
