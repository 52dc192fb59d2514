#pragma once

#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Decoded sound on its way from the decoder thread to the audio callback.
struct SampleBlock
{
    static constexpr int maxFrames = 1152; // one MPEG-1 frame
    static constexpr int maxChannels = 2;

    quint32 generation = 0;   // which play or seek request the block answers
    bool endOfStream = false; // no sound: the file ends at firstFrame
    qint64 firstFrame = 0;
    int frames = 0;
    std::array<std::int16_t, maxFrames * maxChannels> samples{};
};

// A fixed ring of blocks for exactly one writer and one reader: no locks and no allocation,
// so the audio callback never waits.
class SampleRing
{
public:
    // Writer side: the free block to fill, or null when the ring is full.
    SampleBlock* writable()
    {
        const std::size_t written = m_written.load(std::memory_order_relaxed);
        if (written - m_read.load(std::memory_order_acquire) == capacity)
            return nullptr;
        return &m_blocks[written % capacity];
    }
    void publish() { m_written.fetch_add(1, std::memory_order_release); }

    // Reader side: the oldest filled block, or null when the ring is empty.
    SampleBlock* readable()
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (m_written.load(std::memory_order_acquire) == read)
            return nullptr;
        return &m_blocks[read % capacity];
    }
    // The most recently published block, or null when the ring is empty.
    const SampleBlock* newest()
    {
        const std::size_t written = m_written.load(std::memory_order_acquire);
        if (written == m_read.load(std::memory_order_relaxed))
            return nullptr;
        return &m_blocks[(written - 1) % capacity];
    }
    std::size_t filled() const
    {
        return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_relaxed);
    }
    // Returns how many filled blocks are left.
    std::size_t release()
    {
        const std::size_t read = m_read.fetch_add(1, std::memory_order_release) + 1;
        return m_written.load(std::memory_order_acquire) - read;
    }

    static constexpr std::size_t capacity = 16; // about 0.4 s of CD-rate stereo

private:
    std::array<SampleBlock, capacity> m_blocks;
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_read{0};
};
