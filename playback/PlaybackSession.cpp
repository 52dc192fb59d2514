#include "playback/PlaybackSession.h"

#include "mp3/Mp3Analysis.h"

#include <algorithm>
#include <cstring>

namespace {

// The playhead travels as one 64-bit word, so the callback publishes generation, end flag and
// frame together: [generation:23][ended:1][frame:40].
constexpr int frameBits = 40;
constexpr quint64 frameMask = (quint64(1) << frameBits) - 1;
constexpr quint32 generationMask = (quint32(1) << 23) - 1;

quint64 packPlayhead(quint32 generation, bool ended, qint64 frame)
{
    return (quint64(generation) << (frameBits + 1)) | (quint64(ended) << frameBits) |
           (quint64(frame) & frameMask);
}

constexpr int fullVolume = 1000;

void copyWithVolume(std::int16_t* to, const std::int16_t* from, int count, int volume)
{
    if (volume == fullVolume) {
        std::memcpy(to, from, sizeof(std::int16_t) * size_t(count));
        return;
    }
    for (int i = 0; i < count; ++i)
        to[i] = std::int16_t(from[i] * volume / fullVolume);
}

} // namespace

std::unique_ptr<PlaybackSession> PlaybackSession::open(const QString& path, int volume,
                                                       MediaStatus& status)
{
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::open(path, status);
    if (!decoder)
        return nullptr;
    std::unique_ptr<PlaybackSession> session(new PlaybackSession(std::move(decoder), volume));
    session->m_output = openAudioOutput(session->m_rate, session->m_channels, *session);
    if (!session->m_output) {
        status = MediaStatus::NoAudioOutput;
        return nullptr;
    }
    return session;
}

PlaybackSession::PlaybackSession(std::unique_ptr<Mp3Decoder> decoder, int volume)
    : m_rate(decoder->rate()), m_channels(decoder->channels()),
      m_estimatedLengthMs(decoder->estimatedLengthMs()), m_analysis(decoder->analysis()),
      m_volume(volume), m_feed(std::move(decoder), m_ring)
{
}

PlaybackSession::~PlaybackSession() = default;

qint64 PlaybackSession::lengthMs() const
{
    if (m_analysis)
        if (const std::optional<qint64> exact = m_analysis->playLengthMs())
            return *exact;
    return m_estimatedLengthMs;
}

qint64 PlaybackSession::positionMs() const
{
    return playhead().frame * 1000 / m_rate;
}

PlaybackMode PlaybackSession::mode()
{
    if (m_mode == PlaybackMode::Playing && playhead().ended) {
        m_mode = PlaybackMode::Stopped;
        m_output->setRunning(false);
    }
    return m_mode;
}

MediaStatus PlaybackSession::playFrom(qint64 ms, std::optional<qint64> untilMs)
{
    if (untilMs && (*untilMs < ms || !withinFile(*untilMs)))
        return MediaStatus::OutOfRange;
    if (!startGeneration(ms, untilMs ? (*untilMs * m_rate + 999) / 1000 : noEndFrame))
        return MediaStatus::OutOfRange;
    m_mode = PlaybackMode::Playing;
    m_output->setRunning(true);
    return MediaStatus::Ok;
}

void PlaybackSession::pause()
{
    if (mode() != PlaybackMode::Playing)
        return;
    m_mode = PlaybackMode::Paused;
    m_output->setRunning(false);
}

void PlaybackSession::resume()
{
    if (m_mode != PlaybackMode::Paused)
        return;
    m_mode = PlaybackMode::Playing;
    m_output->setRunning(true);
}

void PlaybackSession::stop()
{
    m_mode = PlaybackMode::Stopped;
    m_output->setRunning(false);
}

MediaStatus PlaybackSession::seekTo(qint64 ms)
{
    // A time beyond the file changes nothing, so playback that runs goes on.
    if (!withinFile(ms))
        return MediaStatus::OutOfRange;
    if (mode() == PlaybackMode::Playing)
        stop();
    startGeneration(ms);
    return MediaStatus::Ok;
}

void PlaybackSession::setVolume(int volume)
{
    m_volume.store(volume, std::memory_order_relaxed);
}

bool PlaybackSession::withinFile(qint64 ms) const
{
    return ms >= 0 && ms <= lengthMs();
}

bool PlaybackSession::startGeneration(qint64 ms, qint64 endFrame)
{
    if (!withinFile(ms))
        return false;
    // Rounded up, so that the position read back right away is ms again.
    m_startFrame = (ms * m_rate + 999) / 1000;
    // Published with the generation below, which the callback reads first.
    m_endFrame.store(endFrame, std::memory_order_relaxed);
    const quint32 generation = (m_generation.load(std::memory_order_relaxed) + 1) & generationMask;
    m_generation.store(generation, std::memory_order_release);
    m_feed.restart(generation, m_startFrame);
    return true;
}

PlaybackSession::Playhead PlaybackSession::playhead() const
{
    const quint64 word = m_playhead.load(std::memory_order_acquire);
    const quint32 generation = quint32(word >> (frameBits + 1));
    // Until the callback reaches the current generation, the position is where it starts.
    if (generation != m_generation.load(std::memory_order_relaxed))
        return {generation, false, m_startFrame};
    return {generation, bool((word >> frameBits) & 1), qint64(word & frameMask)};
}

void PlaybackSession::fill(std::int16_t* samples, int frames)
{
    const quint32 generation = m_generation.load(std::memory_order_acquire);
    const int volume = m_volume.load(std::memory_order_relaxed);
    const qint64 endFrame = m_endFrame.load(std::memory_order_relaxed);
    int done = 0;
    while (done < frames && primed(generation)) {
        SampleBlock* block = m_ring.readable();
        if (!block)
            break; // the decoder is behind: silence, and the position waits
        if (block->generation != generation || block->endOfStream) {
            if (block->generation == generation)
                m_playhead.store(packPlayhead(generation, true, block->firstFrame),
                                 std::memory_order_release);
            releaseFront();
            continue;
        }
        // A range played with an end stops there, as the file's own end would stop it.
        const qint64 at = block->firstFrame + m_framesTakenFromFront;
        if (at >= endFrame) {
            m_playhead.store(packPlayhead(generation, true, at), std::memory_order_release);
            break;
        }
        const int count = int(std::min<qint64>(
            {frames - done, block->frames - m_framesTakenFromFront, endFrame - at}));
        copyWithVolume(samples + done * m_channels,
                       block->samples.data() + m_framesTakenFromFront * m_channels,
                       count * m_channels, volume);
        done += count;
        m_framesTakenFromFront += count;
        m_playhead.store(
            packPlayhead(generation, false, block->firstFrame + m_framesTakenFromFront),
            std::memory_order_release);
        if (m_framesTakenFromFront == block->frames)
            releaseFront();
    }
    std::fill(samples + done * m_channels, samples + frames * m_channels, std::int16_t(0));
}

// A new start plays nothing until the ring is full or holds the whole rest of the file, so the
// sound never begins with a gap while the decoder catches up with the device.
bool PlaybackSession::primed(quint32 generation)
{
    if (m_primedGeneration == generation)
        return true;
    bool droppedStale = false;
    while (const SampleBlock* front = m_ring.readable()) {
        if (front->generation == generation)
            break;
        releaseFront();
        droppedStale = true;
    }
    // The decoder may be waiting on a ring that was full of stale blocks: fewer than half of
    // them would never reach the half-empty wake-up, and the start would wait for ever.
    if (droppedStale)
        m_feed.roomMade();
    const SampleBlock* newest = m_ring.newest();
    const bool wholeRestDecoded = newest && newest->generation == generation && newest->endOfStream;
    if (m_ring.filled() == SampleRing::capacity || wholeRestDecoded)
        m_primedGeneration = generation;
    return m_primedGeneration == generation;
}

void PlaybackSession::releaseFront()
{
    m_framesTakenFromFront = 0;
    // Waking the decoder once the ring is half empty lets it refill many blocks per wake-up.
    if (m_ring.release() == SampleRing::capacity / 2)
        m_feed.roomMade();
}
