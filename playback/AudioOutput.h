#pragma once

#include <cstdint>
#include <memory>

// What an output plays: called on the output's own thread for each buffer, it must fill every
// frame (silence where it has nothing) and never wait.
class AudioSource
{
public:
    virtual void fill(std::int16_t* samples, int frames) = 0;

protected:
    ~AudioSource() = default;
};

// Frames an output asks its source for at a time: about 46 ms at 44.1 kHz.
constexpr int outputBufferFrames = 2048;

// Where one file's sound goes, 16-bit samples at the rate and channel count it was opened with.
// It starts paused.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual void setRunning(bool running) = 0;
};

// The sound device, tried afresh for every file, so a device that failed once (a sound server
// restarting) plays the next file again. When none opens, this one file plays on a silent
// output whose clock runs in real time, and the first time in the process one line on stderr
// says why: the only thing the program ever writes. Null only when not even that can start.
std::unique_ptr<AudioOutput> openAudioOutput(int rate, int channels, AudioSource& source);
