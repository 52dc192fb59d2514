#pragma once

#include "playback/cMCI.h"

// A media channel for one short task. It frees the alias when it starts and closes what it opened
// when it goes out of scope, whatever happens in between. All channels share the one alias, so
// starting one also closes the file the player has open.
class ScopedChannel
{
public:
    explicit ScopedChannel(MediaService& service) : m_channel(service) { m_channel.CloseMCI(); }
    ~ScopedChannel() { m_channel.CloseMCI(); }
    ScopedChannel(const ScopedChannel&) = delete;
    ScopedChannel& operator=(const ScopedChannel&) = delete;

    cMCI& operator*() { return m_channel; }
    cMCI* operator->() { return &m_channel; }

private:
    cMCI m_channel;
};
