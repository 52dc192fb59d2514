#pragma once

#include "mp3/Mp3Analysis.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// The analyses of the files in use, one per file, made one at a time on a thread of their own:
// the indexes, which jobs wait for, one after the other, and the levels, which take far longer,
// on a second thread, so that no index waits for the levels of another file. A file is known by its
// device and inode; one whose size or modification time has changed since is analysed again.
// Finished analyses are kept up to a memory budget, the longest unused dropped first; whoever still
// holds one keeps it.
class Mp3Analyses
{
public:
    static constexpr qint64 defaultBudgetBytes = qint64(256) << 20;

    explicit Mp3Analyses(qint64 budgetBytes = defaultBudgetBytes);
    ~Mp3Analyses();
    Mp3Analyses(const Mp3Analyses&) = delete;
    Mp3Analyses& operator=(const Mp3Analyses&) = delete;

    // The one set of the process.
    static Mp3Analyses& shared();

    // The analysis of the file open as fd, started on the analysis thread when there is none for
    // the file in its present state. Returns at once; path names the file in errors. Nothing when
    // fd cannot be asked what it is.
    std::shared_ptr<Mp3Analysis> of(int fd, const QString& path);
    // The same for the regular file path names; throws SurgeryError when it cannot be opened.
    std::shared_ptr<Mp3Analysis> of(const QString& path);

    // The memory the finished analyses kept here hold together.
    qint64 bytesHeld() const;
    // Whether every file's levels follow its index on their own, as the window shows them (the
    // default); a program that only runs one job makes them when the job asks for them.
    void setLevelsAhead(bool ahead) { m_levelsAhead = ahead; }
    // Seam for tests and the benchmark: every analysis started afterwards passes gate first.
    void setGate(Mp3Analysis::Gate gate);

private:
    void work();
    void makeLevels();
    // The next analysis of a queue that still lives; null when the set closes.
    std::shared_ptr<Mp3Analysis> takeNext(std::deque<std::weak_ptr<Mp3Analysis>>& queue);
    void keepWithinBudget(); // with m_mutex held

    const qint64 m_budgetBytes;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Mp3Analysis>> m_kept; // the most recently used last
    std::deque<std::weak_ptr<Mp3Analysis>> m_queue;
    std::deque<std::weak_ptr<Mp3Analysis>> m_levelsQueue; // indexed, waiting for their levels
    Mp3Analysis::Gate m_gate;
    bool m_quit = false;
    std::atomic<bool> m_stopLevels{false};
    std::atomic<bool> m_levelsAhead{true};
    // Last: started once everything they use exists.
    std::thread m_worker;
    std::thread m_levelsWorker;
};
