#pragma once

#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <vector>

// The loudest decoded sample of each frame of a file, of either channel, in dB below full scale,
// kept in steps of half a decibel in one byte per frame. One thread fills it in frame by frame
// from the first; any thread may read the frames filled so far while it does.
class FrameLevels
{
public:
    // What a frame of digital silence reads, and the quietest level kept.
    static constexpr float floorDb = -127.5f;
    static constexpr float stepDb = 0.5f;

    explicit FrameLevels(qsizetype frameCount);
    FrameLevels(const FrameLevels&) = delete;
    FrameLevels& operator=(const FrameLevels&) = delete;

    // The frames of the file, levelled or not.
    qsizetype frameCount() const { return qsizetype(m_steps.size()); }
    // Frames 0 up to this one (not included) have their levels.
    qsizetype framesLevelled() const { return m_levelled.load(std::memory_order_acquire); }
    bool complete() const { return framesLevelled() == frameCount(); }
    // The peak of a frame below framesLevelled(), in dBFS: 0 for a full-scale sample.
    float peakDb(qsizetype frame) const { return -stepDb * float(m_steps[size_t(frame)]); }
    // The levels of the frames levelled so far.
    std::vector<float> peaksDb() const;
    // The loudest and the mean level of the levelled frames [first, end), a frame quieter than
    // quietestDb counting as quietestDb in the mean; an empty range reads quietestDb for both.
    struct Summary
    {
        float loudestDb;
        float meanDb;
    };
    Summary summary(qsizetype first, qsizetype end, float quietestDb) const;

    qint64 bytesHeld() const { return qint64(m_steps.capacity()); }

    // Writer side, frames in order: the peak of frame's 16-bit samples, as a magnitude 0..32768.
    void setPeak(qsizetype frame, int peak);
    // Makes the frames below count visible to readers.
    void publish(qsizetype count) { m_levelled.store(count, std::memory_order_release); }

private:
    std::vector<std::uint8_t> m_steps; // steps of stepDb below full scale
    std::atomic<qsizetype> m_levelled{0};
};

// The largest magnitude among 16-bit samples, 0..32768.
int peakOf(const std::int16_t* samples, qsizetype count);
