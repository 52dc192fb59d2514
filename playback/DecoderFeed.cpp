#include "playback/DecoderFeed.h"

#include <algorithm>

DecoderFeed::DecoderFeed(std::unique_ptr<Mp3Decoder> decoder, SampleRing& ring)
    : m_decoder(std::move(decoder)), m_ring(ring), m_thread([this] { run(); })
{
}

DecoderFeed::~DecoderFeed()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    roomMade();
    m_thread.join();
}

void DecoderFeed::restart(quint32 generation, qint64 fromFrame)
{
    {
        std::lock_guard lock(m_mutex);
        m_requestedGeneration = generation;
        m_requestedFrame = fromFrame;
    }
    roomMade();
}

void DecoderFeed::roomMade()
{
    m_wakeups.fetch_add(1, std::memory_order_release);
    m_wakeups.notify_one();
}

void DecoderFeed::run()
{
    quint32 generation = 0; // nothing asked for yet
    qint64 nextFrame = 0;
    bool finished = true;
    for (;;) {
        // Read before looking for work: a wake-up that comes after this is never missed.
        const quint32 wakeups = m_wakeups.load(std::memory_order_acquire);
        bool restarted = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                return;
            if (m_requestedGeneration != generation) {
                generation = m_requestedGeneration;
                nextFrame = m_requestedFrame;
                restarted = true;
            }
        }
        if (restarted) {
            finished = false;
            if (!m_decoder->seek(nextFrame))
                nextFrame = m_decoder->lengthFrames(); // cannot get there: report the end
        }
        if (!finished) {
            if (SampleBlock* block = m_ring.writable()) {
                finished = decodeInto(*block, generation, nextFrame);
                m_ring.publish();
                continue;
            }
        }
        m_wakeups.wait(wakeups, std::memory_order_acquire);
    }
}

bool DecoderFeed::decodeInto(SampleBlock& block, quint32 generation, qint64& nextFrame)
{
    // Until the analysis tells the exact length, the decoder reads on to the end it meets.
    const std::optional<qint64> length = m_decoder->exactLengthFrames();
    const qint64 left = length ? *length - nextFrame : qint64(SampleBlock::maxFrames);
    const int frames = left > 0
                           ? m_decoder->read(block.samples.data(),
                                             int(std::min<qint64>(left, SampleBlock::maxFrames)))
                           : 0;
    block.generation = generation;
    block.endOfStream = frames == 0;
    // The end lands on the exact length, so the position then equals the length.
    block.firstFrame = block.endOfStream ? length.value_or(nextFrame) : nextFrame;
    block.frames = frames;
    nextFrame += frames;
    return block.endOfStream;
}
