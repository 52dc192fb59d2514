#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>

// What an output plays: called on the audio thread for each buffer, it must fill every frame
// (silence where it has nothing) and never wait.
class AudioSource
{
public:
    virtual void fill(std::int16_t* samples, int frames) = 0;

protected:
    ~AudioSource() = default;
};

// One open audio device, playing 16-bit samples at the rate and channel count it was opened
// with. It starts paused.
class AudioOutput
{
public:
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void setRunning(bool running);

private:
    friend class AudioSystem;
    AudioOutput(AudioSource& source, int channels);
    static void callback(void* self, quint8* stream, int bytes);

    AudioSource& m_source;
    int m_channels;
    quint32 m_device = 0;
};

// The audio subsystem of the process. When no real device can be opened, outputs go to the
// silent dummy driver, whose clock still runs in real time.
class AudioSystem
{
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Null only when not even the dummy driver works.
    std::unique_ptr<AudioOutput> open(int rate, int channels, AudioSource& source);

private:
    void switchToDummy();
    quint32 openDevice(int rate, int channels, AudioOutput& output);

    bool m_ready = false;
    bool m_dummy = false;
};
