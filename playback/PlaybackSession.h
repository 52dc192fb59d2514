#pragma once

#include "playback/AudioOutput.h"
#include "playback/DecoderFeed.h"
#include "playback/MediaStatus.h"
#include "playback/SampleRing.h"

#include <QString>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>

enum class PlaybackMode
{
    Stopped,
    Playing,
    Paused,
};

// One file open for playing. Its methods are for one caller thread and return at once; the
// decoder and the audio callback run on their own threads and meet the caller only through
// atomics and the ring. Times are whole milliseconds.
class PlaybackSession final : private AudioSource
{
public:
    // Null when the file cannot be played; status then says why.
    static std::unique_ptr<PlaybackSession> open(const QString& path, int volume,
                                                 MediaStatus& status);
    ~PlaybackSession();

    // The exact length once the file's analysis has found it, the decoder's estimate until then.
    qint64 lengthMs() const;
    // The audible position: the samples handed to the output less the buffer handed last, plus
    // the time since that hand-over, so it neither jumps a buffer at a time nor runs ahead of
    // the sound. Stands still while paused or stopped; equals the length once the file has
    // played out.
    qint64 positionMs() const;
    // The same in samples per channel at the file's rate.
    qint64 positionSamples() const;
    int sampleRate() const { return m_rate; }
    // Playing turns into stopped here once the file has played out.
    PlaybackMode mode();

    // Plays from ms to untilMs, or to the end; a range not within the file changes nothing.
    MediaStatus playFrom(qint64 ms, std::optional<qint64> untilMs = std::nullopt);
    void pause();
    void resume();
    void stop();
    // Moves without playing; a paused file stays paused there.
    MediaStatus seekTo(qint64 ms);
    // 0 is silence, 1000 full loudness.
    void setVolume(int volume);

private:
    struct Playhead
    {
        quint32 generation;
        bool ended;
        qint64 frame;
    };
    // The latest hand-over to the output: where the buffer handed began and ended, and when.
    struct HandOver
    {
        Playhead end;
        qint64 startFrame;
        qint64 atNs;
    };

    PlaybackSession(std::unique_ptr<Mp3Decoder> decoder, int volume);

    void fill(std::int16_t* samples, int frames) override;
    // Callback only.
    void releaseFront();
    bool primed(quint32 generation);
    Playhead playhead() const;
    HandOver handOver() const;
    qint64 audibleFrame() const;
    void publish(quint32 generation, bool ended, qint64 startFrame, qint64 endFrame);
    bool withinFile(qint64 ms) const;
    // Next generation starting at the frame of ms and ending before endFrame; false when ms lies
    // past the end.
    bool startGeneration(qint64 ms, qint64 endFrame = noEndFrame);
    static constexpr qint64 noEndFrame = std::numeric_limits<qint64>::max();

    const int m_rate;
    const int m_channels;
    const qint64 m_estimatedLengthMs;
    const std::shared_ptr<Mp3Analysis> m_analysis;

    // Shared with the audio callback.
    SampleRing m_ring;
    std::atomic<quint32> m_generation{0};
    std::atomic<quint64> m_playhead{0}; // packed Playhead, written by the callback
    // Where the latest buffer began and when it was handed over, published with m_playhead
    // under m_handOvers, odd while the callback writes.
    std::atomic<quint32> m_handOvers{0};
    std::atomic<qint64> m_handOverStart{0};
    std::atomic<qint64> m_handOverNs{0};
    std::atomic<int> m_volume;
    std::atomic<qint64> m_endFrame{noEndFrame}; // of the current generation
    int m_framesTakenFromFront = 0;             // callback only
    quint32 m_primedGeneration = 0;             // callback only

    // Caller side.
    PlaybackMode m_mode = PlaybackMode::Stopped;
    qint64 m_startFrame = 0; // where the current generation starts
    // Where the sound stood when it last stopped or paused; the position while it does not play.
    qint64 m_heldFrame = 0;

    DecoderFeed m_feed;
    std::unique_ptr<AudioOutput> m_output; // last: closed first, before what its callback uses
};
