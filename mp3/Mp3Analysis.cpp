/*
 * Reads one file into a frame index and a play length, then decodes it for the peak level of each
 * frame. Two states guarded by m_mutex share out the work: the first thread to find m_state
 * Waiting makes the index while others wait on m_done, and makeLevels claims m_levelsState
 * likewise but returns when it is taken. Reading, decoding and callbacks run with the mutex
 * released. The index is written before m_state becomes Indexed and not changed after, so the
 * levels code reads it without locking. m_fd stays open until the levels have ended, since each
 * decode works on a duplicate of it.
 */
#include "mp3/Mp3Analysis.h"

#include "base/SurgeryError.h"
#include "mp3/ByteWindow.h"
#include "mp3/LevelStretch.h"
#include "mp3/Mp3StreamScan.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// A digest of the first and last 64 KiB, where tags, header frames and a cut's or a part's
// own edges lie; nothing when they cannot be read.
std::optional<quint64> digestOfEnds(int fd, qint64 size)
{
    constexpr qint64 span = 64 * 1024;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    std::vector<char> bytes(span);
    // The second block starts no earlier than the first one ends: a file of 100 KiB is read as 0
    // to 64 and 64 to 100, one of 200 KiB as 0 to 64 and 136 to 200. Up to 64 KiB the second count
    // is not positive and the loop ends.
    for (const qint64 from : {qint64(0), std::max<qint64>(span, size - span)}) {
        const qint64 count = std::min(span, size - from);
        if (count <= 0)
            break;
        // pread leaves the file position alone, which the caller's descriptor may share. A short
        // read counts as a failure too.
        if (::pread(fd, bytes.data(), size_t(count), off_t(from)) != count)
            return std::nullopt;
        digest.addData(QByteArrayView(bytes.data(), count));
    }
    return qFromLittleEndian<quint64>(digest.result().constData());
}

// The fewest frames a thread of its own decodes for the levels.
constexpr qsizetype leastStretchFrames = 1024;

// How often the levels tell of their progress while they grow.
constexpr std::chrono::milliseconds levelsNoticeInterval(100);

// A descriptor of the same open file for a byte window to own. Throws SurgeryError.
int ownCopyOf(int fd, const QString& path)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw fileError(errno, path, FileAction::Read);
    return copy;
}

} // namespace

std::optional<FileIdentity> FileIdentity::of(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    const std::optional<quint64> ends = digestOfEnds(fd, qint64(info.st_size));
    if (!ends)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, qint64(info.st_size),
                        qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, *ends};
}

Mp3Analysis::Mp3Analysis(int fd, const QString& path, const FileIdentity& identity)
    : m_path(path), m_identity(identity), m_fd(fd)
{
}

Mp3Analysis::~Mp3Analysis()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Mp3Analysis::run()
{
    {
        std::unique_lock lock(m_mutex);
        if (m_state != State::Waiting) {
            m_done.wait(lock, [this] { return m_state == State::Indexed; });
            return;
        }
        m_state = State::Indexing;
    }
    analyse();
}

void Mp3Analysis::analyse()
{
    // m_state is already Indexing here, so a gate that asked for index() would wait for itself.
    if (m_gate)
        m_gate();
    std::optional<Mp3FrameIndex> index;
    std::optional<PlayLength> playLength;
    std::exception_ptr failure;
    try {
        ByteWindow file(ownCopyOf(m_fd, m_path), m_path);
        index = Mp3FrameIndex::of(file);
        if (index->isMp3()) {
            playLength = PlayLength{index->lengthSamples(), index->sampleRate()};
        } else if (index->fileSize() > 0) {
            // Data to the jobs may still hold frames the player plays: its length is the
            // decoder's own.
            if (const std::optional<Mp3StreamScan> scan = scanMp3Stream(file))
                playLength = PlayLength{scan->lengthSamples, scan->sampleRate};
        }
    } catch (...) {
        failure = std::current_exception();
    }
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(m_mutex);
        // Made even after a failure, with no frames, so that makeLevels has something to look at.
        // The count must be taken before index is moved from.
        m_levels = std::make_shared<FrameLevels>(index ? qsizetype(index->frames().size()) : 0);
        m_index = std::move(index);
        m_playLength = playLength;
        m_failure = failure;
        m_state = State::Indexed;
        // Emptied under the same lock that sets Indexed: a callback arriving meanwhile either gets
        // into this list or finds the index there, so none is lost or called twice.
        calls.swap(m_whenIndexed);
    }
    m_done.notify_all();
    // Called without the mutex, as a callback may well ask for the format or the length, which
    // lock it.
    for (const std::function<void()>& call : calls)
        call();
}

bool Mp3Analysis::indexed() const
{
    const std::lock_guard lock(m_mutex);
    return m_state == State::Indexed;
}

bool Mp3Analysis::waitIndexed(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, limit, [this] { return m_state == State::Indexed; });
}

const Mp3FrameIndex& Mp3Analysis::index()
{
    run();
    // Published once and never changed afterwards.
    if (m_failure)
        std::rethrow_exception(m_failure);
    return *m_index;
}

std::optional<qint64> Mp3Analysis::playLengthMs() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_playLength)
        return std::nullopt;
    // Multiplied before dividing to keep the fraction until the end, then rounded down: 1152000
    // samples at 44100 Hz give 26122 ms.
    return m_playLength->samples * 1000 / m_playLength->rate;
}

std::optional<qint64> Mp3Analysis::playLengthSamples() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_playLength)
        return std::nullopt;
    return m_playLength->samples;
}

std::optional<Mp3FrameHeader> Mp3Analysis::format() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_index || !m_index->isMp3())
        return std::nullopt;
    return m_index->frames().front().header();
}

void Mp3Analysis::whenIndexed(std::function<void()> call)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_state != State::Indexed) {
            m_whenIndexed.push_back(std::move(call));
            return;
        }
    }
    call();
}

qint64 Mp3Analysis::bytesHeld() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_index)
        return 0;
    const qint64 header =
        m_index->headerFrame() ? qint64(m_index->headerFrame()->info.bytes.size()) : 0;
    return qint64(m_index->frames().capacity() * sizeof(Mp3Frame)) + header + m_levels->bytesHeld();
}

std::shared_ptr<const FrameLevels> Mp3Analysis::levels() const
{
    const std::lock_guard lock(m_mutex);
    return m_levels;
}

void Mp3Analysis::makeLevels(const std::function<bool()>& stop, int threads)
{
    run();
    {
        const std::lock_guard lock(m_mutex);
        // Making turns the caller away as well as Ended, so the levels may be unfinished on
        // return; completeLevels waits for the rest.
        if (m_levelsState != LevelsState::Waiting)
            return;
        m_levelsState = LevelsState::Making;
    }
    bool ended = true;
    // A file the index found no frames in has no levels to make.
    if (m_levels->frameCount() > 0) {
        try {
            // A short file is not worth the threads.
            threads =
                int(std::min<qsizetype>(threads, m_levels->frameCount() / leastStretchFrames));
            // With 1024 frames a thread at least, 3000 frames get no more than 2 threads, and 900
            // come to 0 and are decoded on this one.
            if (threads > 1)
                decodeLevelsOnThreads(*m_levels, threads);
            else
                ended = decodeLevels(*m_levels, stop);
        } catch (const SurgeryError&) {
            // The file cannot be read on: the levels end where it failed.
        }
    }
    if (!ended) {
        // Whoever asks again goes on from the start.
        {
            const std::lock_guard lock(m_mutex);
            // m_fd is still open, so the next caller can claim the levels; the notice below lets a
            // waiting completeLevels be that caller.
            m_levelsState = LevelsState::Waiting;
        }
        m_done.notify_all();
        return;
    }
    ::close(std::exchange(m_fd, -1));
    // Also reached after a read error, so a failed file is not tried again. m_fd is -1 by now,
    // which keeps the destructor from closing it twice.
    levelsGrew(true);
}

bool Mp3Analysis::decodeLevels(FrameLevels& levels, const std::function<bool()>& stop)
{
    ByteWindow file(ownCopyOf(m_fd, m_path), m_path);
    auto lastNotice = std::chrono::steady_clock::now();
    const StretchEnd end =
        decodeLevelStretch(file, *m_index, 0, levels.frameCount(), levels, [&](qsizetype levelled) {
            if (stop()) {
                levels.publish(levelled);
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now - lastNotice >= levelsNoticeInterval) {
                lastNotice = now;
                levels.publish(levelled);
                levelsGrew(false);
            }
            return true;
        });
    if (end == StretchEnd::Levelled)
        levels.publish(levels.frameCount());
    // A start that cannot be decoded counts as ended, with nothing published; only a stop leaves
    // the levels to be made again.
    return end != StretchEnd::Stopped;
}

void Mp3Analysis::decodeLevelsOnThreads(FrameLevels& levels, int threads)
{
    const qsizetype frames = levels.frameCount();
    // As from one decode: what the decoder cannot start on at the first frame has no levels.
    StretchEnd firstEnd = StretchEnd::Levelled;
    std::vector<std::exception_ptr> failures{size_t(threads)};
    // An exception leaving a thread would end the process, so each stretch stores its own in a
    // slot no other stretch writes.
    const auto decodeStretch = [&](int stretch) {
        try {
            ByteWindow file(ownCopyOf(m_fd, m_path), m_path);
            // Each stretch ends where the next starts, and the last at frames: 10000 frames on 3
            // threads split at 3333 and 6666.
            const StretchEnd end = decodeLevelStretch(file, *m_index, frames * stretch / threads,
                                                      frames * (stretch + 1) / threads, levels,
                                                      [](qsizetype) { return true; });
            if (stretch == 0)
                firstEnd = end;
        } catch (...) {
            failures[size_t(stretch)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (int stretch = 1; stretch < threads; ++stretch)
        helpers.emplace_back(decodeStretch, stretch);
    decodeStretch(0);
    // The helpers use this function's locals by reference, so all must have ended before failures
    // is read or anything is thrown.
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    if (firstEnd == StretchEnd::Levelled)
        levels.publish(frames);
}

std::shared_ptr<const FrameLevels> Mp3Analysis::completeLevels()
{
    // A job waits for them: every core makes a stretch of them.
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    for (;;) {
        makeLevels([] { return false; }, threads);
        std::unique_lock lock(m_mutex);
        // Waits for the end of Making, not for Ended: a maker that was stopped goes back to
        // Waiting, and the next round claims the levels here.
        m_done.wait(lock, [this] { return m_levelsState != LevelsState::Making; });
        // Levels given up by the thread that made them are made again here.
        if (m_levelsState == LevelsState::Ended)
            return m_levels;
    }
}

void Mp3Analysis::levelsGrew(bool ended)
{
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(m_mutex);
        if (ended) {
            m_levelsState = LevelsState::Ended;
            // The last call empties the list and so lets go of what the callbacks hold; progress
            // calls copy it, as the callbacks are needed again.
            calls.swap(m_whenLevelsGrow);
        } else {
            calls = m_whenLevelsGrow;
        }
    }
    if (ended)
        m_done.notify_all();
    for (const std::function<void()>& call : calls)
        call();
}

void Mp3Analysis::whenLevelsGrow(std::function<void()> call)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_levelsState != LevelsState::Ended) {
            m_whenLevelsGrow.push_back(std::move(call));
            return;
        }
    }
    call();
}
