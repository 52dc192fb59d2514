#include "mp3/Mp3Analysis.h"

#include "mp3/ByteWindow.h"
#include "mp3/Mp3StreamScan.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <sys/stat.h>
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
    for (const qint64 from : {qint64(0), std::max<qint64>(span, size - span)}) {
        const qint64 count = std::min(span, size - from);
        if (count <= 0)
            break;
        if (::pread(fd, bytes.data(), size_t(count), off_t(from)) != count)
            return std::nullopt;
        digest.addData(QByteArrayView(bytes.data(), count));
    }
    return qFromLittleEndian<quint64>(digest.result().constData());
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
    if (m_gate)
        m_gate();
    std::optional<Mp3FrameIndex> index;
    std::optional<PlayLength> playLength;
    std::exception_ptr failure;
    try {
        ByteWindow file(std::exchange(m_fd, -1), m_path); // the window owns it from here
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
        m_index = std::move(index);
        m_playLength = playLength;
        m_failure = failure;
        m_state = State::Indexed;
        calls.swap(m_whenIndexed);
    }
    m_done.notify_all();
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
    return qint64(m_index->frames().capacity() * sizeof(Mp3Frame)) + header;
}
