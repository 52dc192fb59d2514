#pragma once

#include "playback/AudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// An output without a device: a thread of its own takes the source's sound buffer by buffer at
// the pace a device would, and drops it, so playback's clock runs in real time, silently.
class SilentOutput final : public AudioOutput
{
public:
    // Null when its thread cannot start.
    static std::unique_ptr<SilentOutput> start(int rate, int channels, AudioSource& source);
    ~SilentOutput() override;
    SilentOutput(const SilentOutput&) = delete;
    SilentOutput& operator=(const SilentOutput&) = delete;

    void setRunning(bool running) override;

private:
    SilentOutput(int rate, int channels, AudioSource& source);
    void run();

    AudioSource& m_source;
    const int m_channels;
    const std::chrono::nanoseconds m_bufferTime;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false; // guarded by m_mutex
    bool m_closing = false; // guarded by m_mutex
    std::thread m_thread;   // last: started once all it uses is there
};
