#include "playback/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

namespace {

constexpr Uint16 bufferFrames = 2048; // about 46 ms at 44.1 kHz

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA writes its complaints to stderr before the fallback takes over;
// the program prints nothing. Only reached when SDL has loaded ALSA already.
void silenceAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa)
        return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
    dlclose(alsa);
}

} // namespace

AudioOutput::AudioOutput(AudioSource& source, int channels) : m_source(source), m_channels(channels)
{
}

AudioOutput::~AudioOutput()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
}

void AudioOutput::setRunning(bool running)
{
    SDL_PauseAudioDevice(m_device, running ? 0 : 1);
}

void AudioOutput::callback(void* self, quint8* stream, int bytes)
{
    auto* output = static_cast<AudioOutput*>(self);
    const int frameBytes = int(sizeof(std::int16_t)) * output->m_channels;
    output->m_source.fill(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes);
}

AudioSystem::AudioSystem()
{
    // The program handles its own signals; the audio subsystem must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (m_ready)
        silenceAlsa();
    else
        switchToDummy();
}

AudioSystem::~AudioSystem()
{
    if (m_ready)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::switchToDummy()
{
    if (m_ready)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    m_ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    m_dummy = true;
}

std::unique_ptr<AudioOutput> AudioSystem::open(int rate, int channels, AudioSource& source)
{
    std::unique_ptr<AudioOutput> output(new AudioOutput(source, channels));
    output->m_device = openDevice(rate, channels, *output);
    if (output->m_device == 0 && !m_dummy) {
        switchToDummy();
        output->m_device = openDevice(rate, channels, *output);
    }
    return output->m_device != 0 ? std::move(output) : nullptr;
}

quint32 AudioSystem::openDevice(int rate, int channels, AudioOutput& output)
{
    if (!m_ready)
        return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Uint8(channels);
    wanted.samples = bufferFrames;
    wanted.callback = &AudioOutput::callback;
    wanted.userdata = &output;
    // No changes allowed: the device converts, so the callback always sees the file's format.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
}
