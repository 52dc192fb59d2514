#include "playback/PlaybackSession.h"

#include "mp3/Mp3Analysis.h"

#include <algorithm>
#include <chrono>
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

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Longer than any buffer plays; keeps the sum below from overflowing after a long pause.
constexpr qint64 longestHandOverNs = 10'000'000'000;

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
    return positionSamples() * 1000 / m_rate;
}

qint64 PlaybackSession::positionSamples() const
{
    return m_mode == PlaybackMode::Playing ? audibleFrame() : m_heldFrame;
}

qint64 PlaybackSession::audibleFrame() const
{
    const HandOver latest = handOver();
    // Until the callback reaches the current generation, the sound stands where it starts.
    if (latest.end.generation != m_generation.load(std::memory_order_relaxed))
        return m_startFrame;
    if (latest.end.ended)
        return latest.end.frame;
    const qint64 sinceNs = std::clamp<qint64>(monotonicNs() - latest.atNs, 0, longestHandOverNs);
    const qint64 played = latest.startFrame + sinceNs * m_rate / 1'000'000'000;
    return std::min(played, latest.end.frame);
}

PlaybackMode PlaybackSession::mode()
{
    if (m_mode == PlaybackMode::Playing && playhead().ended) {
        m_heldFrame = playhead().frame;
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
    m_heldFrame = audibleFrame();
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
    if (m_mode == PlaybackMode::Playing)
        m_heldFrame = audibleFrame();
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
    m_heldFrame = m_startFrame;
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

PlaybackSession::HandOver PlaybackSession::handOver() const
{
    for (;;) {
        const quint32 before = m_handOvers.load(std::memory_order_acquire);
        if (before & 1)
            continue; // the callback is writing: its few stores end at once
        const quint64 word = m_playhead.load(std::memory_order_relaxed);
        const qint64 start = m_handOverStart.load(std::memory_order_relaxed);
        const qint64 at = m_handOverNs.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_handOvers.load(std::memory_order_relaxed) != before)
            continue;
        return {{quint32(word >> (frameBits + 1)), bool((word >> frameBits) & 1),
                 qint64(word & frameMask)},
                start,
                at};
    }
}

void PlaybackSession::publish(quint32 generation, bool ended, qint64 startFrame, qint64 endFrame)
{
    const quint32 count = m_handOvers.load(std::memory_order_relaxed);
    m_handOvers.store(count + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    m_handOverStart.store(startFrame, std::memory_order_relaxed);
    m_handOverNs.store(monotonicNs(), std::memory_order_relaxed);
    m_playhead.store(packPlayhead(generation, ended, endFrame), std::memory_order_relaxed);
    m_handOvers.store(count + 2, std::memory_order_release);
}

void PlaybackSession::fill(std::int16_t* samples, int frames)
{
    const quint32 generation = m_generation.load(std::memory_order_acquire);
    const int volume = m_volume.load(std::memory_order_relaxed);
    const qint64 endFrame = m_endFrame.load(std::memory_order_relaxed);
    int done = 0;
    std::optional<qint64> firstHanded;
    qint64 handedEnd = 0;
    bool ended = false;
    while (done < frames && !ended && primed(generation)) {
        SampleBlock* block = m_ring.readable();
        if (!block)
            break; // the decoder is behind: silence, and the position waits
        if (block->generation != generation || block->endOfStream) {
            if (block->generation == generation) {
                ended = true;
                handedEnd = block->firstFrame;
            }
            releaseFront();
            continue;
        }
        // A range played with an end stops there, as the file's own end would stop it.
        const qint64 at = block->firstFrame + m_framesTakenFromFront;
        if (at >= endFrame) {
            ended = true;
            handedEnd = at;
            break;
        }
        if (!firstHanded)
            firstHanded = at;
        const int count = int(std::min<qint64>(
            {frames - done, block->frames - m_framesTakenFromFront, endFrame - at}));
        copyWithVolume(samples + done * m_channels,
                       block->samples.data() + m_framesTakenFromFront * m_channels,
                       count * m_channels, volume);
        done += count;
        m_framesTakenFromFront += count;
        handedEnd = block->firstFrame + m_framesTakenFromFront;
        if (m_framesTakenFromFront == block->frames)
            releaseFront();
    }
    // A buffer of silence hands nothing over: the sound handed before plays out and waits.
    if (firstHanded || ended)
        publish(generation, ended, firstHanded.value_or(handedEnd), handedEnd);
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
