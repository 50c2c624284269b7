#include "engine/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/services/log.h"

namespace engine {
namespace {

void FillDevice(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

AudioSystem::~AudioSystem() {
    CloseDevice();
    // Sources outliving the system (they should not) must not call back into it.
    for (MixedSource* source : sources_) source->SystemGone();
}

AudioSystem& AudioSystem::Current() { return Engine::Current().Module<AudioSystem>(); }

bool AudioSystem::OpenDevice() {
    if (device_ != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Line("Audio: no sound driver (", SDL_GetError(), "); playing silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    // About 23 ms: short enough for a click to feel immediate, long enough not to starve.
    want.samples = 1024;
    want.callback = &FillDevice;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our format to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Line("Audio: no sound device (", SDL_GetError(), "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = device;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    SDL_PauseAudioDevice(device_, 0);
    Log::Line("Audio: ", driver_, " output at ", have.freq, " Hz");
    return true;
}

void AudioSystem::CloseDevice() {
    if (device_ == 0) return;
    // Waits for a running callback to return, so the mixer is not used afterwards.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    driver_.clear();
}

std::uint32_t AudioSystem::Register(MixedSource& source, std::uint32_t id) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
    return id != 0 ? id : nextId_++;
}

void AudioSystem::Unregister(MixedSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

bool AudioSystem::Held(const MixedSource& source) const {
    if (applicationPaused_) return true;
    if (listenerPause && !source.IgnoresListenerPause()) return true;
    return pauseWithTimeScale && Time::timeScale() == 0.0f;
}

void AudioSystem::BeginFrame() {
    // Sound runs on real time: a slowed or stopped game clock does not slow the music.
    const double seconds = Time::unscaledDeltaTime();
    for (MixedSource* source : sources_) {
        if (!Held(*source)) source->Advance(seconds);
    }
}

void AudioSystem::Render() {
    voices_.clear();
    const float master = std::clamp(listenerVolume, 0.0f, 1.0f);
    for (MixedSource* source : sources_) {
        if (source->Sounding()) voices_.push_back(source->Voice(master, Held(*source)));
    }
    mixer_.Submit(voices_);
}

}  // namespace engine
