#pragma once

#include "playback/Mp3Decoder.h"
#include "playback/SampleRing.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// Keeps the ring filled from the decoder on a thread of its own, so that decoding never runs
// on the caller's thread. Each restart tags the blocks that follow with a new generation; the
// reader drops blocks of older generations.
class DecoderFeed
{
public:
    DecoderFeed(std::unique_ptr<Mp3Decoder> decoder, SampleRing& ring);
    ~DecoderFeed();

    DecoderFeed(const DecoderFeed&) = delete;
    DecoderFeed& operator=(const DecoderFeed&) = delete;

    // Decode from fromFrame on; returns at once.
    void restart(quint32 generation, qint64 fromFrame);

    // The reader made room in the ring. Never blocks, so the audio callback may call it.
    void roomMade();

private:
    void run();
    // Fills one block; true when that block marks the end of the file.
    bool decodeInto(SampleBlock& block, quint32 generation, qint64& nextFrame);

    std::unique_ptr<Mp3Decoder> m_decoder;
    SampleRing& m_ring;

    std::mutex m_mutex; // guards the request and m_quit
    quint32 m_requestedGeneration = 0;
    qint64 m_requestedFrame = 0;
    bool m_quit = false;

    std::atomic<quint32> m_wakeups{0};
    std::thread m_thread; // last, so it starts when everything it uses exists
};
