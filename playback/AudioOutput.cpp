#include "playback/AudioOutput.h"

#include "playback/SilentOutput.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA writes its complaints to stderr before the fallback takes over;
// the program says why in its own words instead. Only reached when SDL has loaded ALSA already.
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

// One SDL audio device with its own hold on SDL's audio subsystem. When the last device closes,
// or none opens, the subsystem stops, so the next open starts it afresh and looks for a driver
// and a device again.
class DeviceOutput final : public AudioOutput
{
public:
    // Null when no device opens; why then holds SDL's reason.
    static std::unique_ptr<DeviceOutput> open(int rate, int channels, AudioSource& source,
                                              std::string& why);
    ~DeviceOutput() override;
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    void setRunning(bool running) override { SDL_PauseAudioDevice(m_device, running ? 0 : 1); }

private:
    DeviceOutput(AudioSource& source, int channels) : m_source(source), m_channels(channels) {}
    static void callback(void* self, Uint8* stream, int bytes);

    AudioSource& m_source;
    const int m_channels;
    bool m_subsystemHeld = false;
    SDL_AudioDeviceID m_device = 0;
};

std::unique_ptr<DeviceOutput> DeviceOutput::open(int rate, int channels, AudioSource& source,
                                                 std::string& why)
{
    std::unique_ptr<DeviceOutput> output(new DeviceOutput(source, channels));
    // The program handles its own signals; the audio subsystem must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    output->m_subsystemHeld = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (output->m_subsystemHeld) {
        silenceAlsa();
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = Uint8(channels);
        wanted.samples = Uint16(outputBufferFrames);
        wanted.callback = &DeviceOutput::callback;
        wanted.userdata = output.get();
        // No changes allowed: the device converts, so the callback always sees the file's format.
        output->m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
    if (output->m_device != 0)
        return output;
    why = SDL_GetError();
    return nullptr;
}

DeviceOutput::~DeviceOutput()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_subsystemHeld)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceOutput::callback(void* self, Uint8* stream, int bytes)
{
    auto* output = static_cast<DeviceOutput*>(self);
    const int frameBytes = int(sizeof(std::int16_t)) * output->m_channels;
    output->m_source.fill(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes);
}

void sayOnceWhySoundIsOff(std::string why)
{
    static std::once_flag said;
    std::call_once(said, [&why] {
        std::replace(why.begin(), why.end(), '\n', ' ');
        std::fprintf(stderr,
                     "Varnosk: no sound device opens (%s); files play silently until one does.\n",
                     why.c_str());
    });
}

} // namespace

std::unique_ptr<AudioOutput> openAudioOutput(int rate, int channels, AudioSource& source)
{
    std::string why;
    if (std::unique_ptr<AudioOutput> device = DeviceOutput::open(rate, channels, source, why))
        return device;
    sayOnceWhySoundIsOff(why);
    return SilentOutput::start(rate, channels, source);
}
