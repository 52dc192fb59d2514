#pragma once

#include "base/SurgeryError.h"
#include "mp3/FrameLevels.h"
#include "mp3/Mp3FrameIndex.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <vector>

// Which file, as the system knows it, and in which state: the same device and inode with the
// same size, modification time and bytes at both ends is the same bytes as far as anyone can
// tell. The ends count because a file deleted and written again at once may get the freed inode
// back with the same size and, on file systems that keep time in ticks, the same time: a cut
// written twice under one name in a few milliseconds is such a file.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 endsDigest = 0;

    // Nothing when fd cannot be asked.
    static std::optional<FileIdentity> of(int fd);
    bool sameFile(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileIdentity&) const = default;
};

// What one file holds, found once and shared by the player and every job: its frame index, its
// exact play length, its stream's format and the peak level of each frame. It is made in stages:
// first the index and the length, which the jobs wait for, published together; then the levels,
// which a decode of the whole file fills in frame by frame.
class Mp3Analysis
{
public:
    // Takes ownership of fd, which must be the file identity describes.
    Mp3Analysis(int fd, const QString& path, const FileIdentity& identity);
    ~Mp3Analysis();
    Mp3Analysis(const Mp3Analysis&) = delete;
    Mp3Analysis& operator=(const Mp3Analysis&) = delete;

    const QString& path() const { return m_path; }
    const FileIdentity& identity() const { return m_identity; }

    // Makes the index, unless another thread does or did; returns once it is there (or failed).
    void run();
    // Never blocks.
    bool indexed() const;
    // Waits at most limit for the index, made elsewhere; whether it is there.
    bool waitIndexed(std::chrono::milliseconds limit) const;
    // Waits for the index, making it on this thread if nobody has started yet. Throws the
    // SurgeryError met while reading the file.
    const Mp3FrameIndex& index();
    // The play length in whole milliseconds as the player plays the file, once known; nothing
    // while the analysis runs, and for a file the player finds no audio in.
    std::optional<qint64> playLengthMs() const;
    // The same in samples per channel at the file's rate.
    std::optional<qint64> playLengthSamples() const;
    // The first frame's header, for the stream's format; nothing for data.
    std::optional<Mp3FrameHeader> format() const;

    // Called once the index is there (or failed), on the thread that made it; at once when it
    // already is.
    void whenIndexed(std::function<void()> call);

    // The levels of the frames of the index, filled in by makeLevels; null until the index is
    // there. A file that is data, not MP3, has no frames to level.
    std::shared_ptr<const FrameLevels> levels() const;
    // Makes the levels on this thread, after the index (made here if nobody has started it).
    // Returns once they are all there, at once when another thread makes or made them, or when
    // stop, asked between frames, says so; levels stopped stay as far as they came. With more
    // threads than one, a long file's levels are made a stretch a thread, all at once, and stop
    // is not asked.
    void makeLevels(const std::function<bool()>& stop, int threads = 1);
    // Called on the thread making the levels each time more frames have them, a few times a
    // second, and once when the levels end; at once when they have ended already.
    void whenLevelsGrow(std::function<void()> call);
    // The levels of every frame: made on this thread and as many more as there are cores when
    // nobody makes them, else waited for. Null when the file could not be read.
    std::shared_ptr<const FrameLevels> completeLevels();

    // The memory the finished analysis holds.
    qint64 bytesHeld() const;

    // Seam for tests and the benchmark: runs before the work starts, on the thread that does it.
    using Gate = std::function<void()>;
    void setGate(Gate gate) { m_gate = std::move(gate); }

private:
    enum class State
    {
        Waiting,
        Indexing,
        Indexed,
    };
    enum class LevelsState
    {
        Waiting,
        Making,
        Ended,
    };
    void analyse();
    // The peaks of the frames the decoder plays, into levels; false when stop said so.
    bool decodeLevels(FrameLevels& levels, const std::function<bool()>& stop);
    // The same, a stretch of frames on each of threads threads, published once all have ended.
    void decodeLevelsOnThreads(FrameLevels& levels, int threads);
    void levelsGrew(bool ended);

    const QString m_path;
    const FileIdentity m_identity;
    int m_fd; // closed once the levels are made
    Gate m_gate;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_done;
    State m_state = State::Waiting;
    std::optional<Mp3FrameIndex> m_index;
    struct PlayLength
    {
        qint64 samples;
        int rate;
    };
    std::optional<PlayLength> m_playLength;
    std::exception_ptr m_failure;
    std::vector<std::function<void()>> m_whenIndexed;
    std::shared_ptr<FrameLevels> m_levels;
    LevelsState m_levelsState = LevelsState::Waiting;
    std::vector<std::function<void()>> m_whenLevelsGrow;
};
