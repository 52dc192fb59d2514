/*
 * Takes sound from a source at playing speed and throws it away. start() builds the object and
 * then its thread; run(), on that thread, fills one buffer and waits until it would have played.
 * setRunning() and the destructor set a flag under m_mutex and wake the thread, which reads both
 * flags under the same lock.
 */
#include "playback/SilentOutput.h"

#include <system_error>
#include <vector>

std::unique_ptr<SilentOutput> SilentOutput::start(int rate, int channels, AudioSource& source)
{
    std::unique_ptr<SilentOutput> output(new SilentOutput(rate, channels, source));
    try {
        output->m_thread = std::thread(&SilentOutput::run, output.get());
    } catch (const std::system_error&) {
        return nullptr;
    }
    return output;
}

SilentOutput::SilentOutput(int rate, int channels, AudioSource& source)
    : m_source(source), m_channels(channels),
      m_bufferTime(
          std::chrono::nanoseconds(std::int64_t(outputBufferFrames) * 1'000'000'000 / rate))
{
}

SilentOutput::~SilentOutput()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SilentOutput::setRunning(bool running)
{
    {
        const std::lock_guard lock(m_mutex);
        m_running = running;
    }
    m_changed.notify_one();
}

void SilentOutput::run()
{
    std::vector<std::int16_t> buffer(std::size_t(outputBufferFrames) * std::size_t(m_channels));
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        if (!m_running) {
            m_changed.wait(lock, [this] { return m_running || m_closing; });
            continue;
        }
        // Like a device, it asks for the next buffer once the one before has played.
        const auto played = std::chrono::steady_clock::now() + m_bufferTime;
        // Unlocked, so that setRunning() and the destructor need not wait while the source fills
        // the buffer.
        lock.unlock();
        m_source.fill(buffer.data(), outputBufferFrames);
        lock.lock();
        // Pausing or closing ends the wait early. The deadline was set before the fill, so the
        // fill's own time counts towards it.
        m_changed.wait_until(lock, played, [this] { return m_closing || !m_running; });
    }
}
