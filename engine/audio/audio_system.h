#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"

namespace engine {

// A sound source as the system drives it: its clock, and the voice it hands the mixer. The
// system knows its sources only through this; AudioSource is the one kind there is.
class MixedSource {
public:
    // Keeps playing while the listener is paused.
    virtual bool IgnoresListenerPause() const = 0;
    // Moves the play position on by the frame's real seconds.
    virtual void Advance(double seconds) = 0;
    // Playing, or ringing out the end of its clip: the mixer should hear of it.
    virtual bool Sounding() const = 0;
    virtual VoiceState Voice(float listenerVolume, bool held) const = 0;
    // The system is going away before the source: it must not call back into it.
    virtual void SystemGone() = 0;

protected:
    ~MixedSource() = default;
};

// The engine's sound: keeps the play positions of every switched-on source with the frame's
// real time, and hands what should sound to the mixer, which an SDL audio device pulls from on
// its own thread. Without a device (headless, or no sound hardware) everything but the output
// still runs. The device is opened only on request (the windowed app does it).
class AudioSystem : public EngineModule {
public:
    // Global pause over all sources (see AudioListener).
    bool listenerPause = false;
    // Master volume (see AudioListener).
    float listenerVolume = 1.0f;
    // When set, a time scale of 0 holds every source as the listener's pause does. Off by
    // default: the game's pause menu stops the engine sounds itself and buttons keep clicking.
    bool pauseWithTimeScale = false;

    AudioSystem() = default;
    ~AudioSystem() override;

    // The running engine's audio system (created on first use).
    static AudioSystem& Current();

    // Opens the default output as 44100 Hz stereo float (SDL converts for the hardware) and
    // starts it. False, with a log line, when there is no audio driver or device; the game
    // then runs silent. SDL_AUDIODRIVER picks the driver ("dummy" discards the sound).
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device_ != 0; }
    // The SDL driver in use, empty without a device.
    const std::string& driverName() const { return driver_; }
    // Makes a clip's samples now, on the game's thread, when there is a device to hear them
    // (clips are made when first needed; without a device they never are).
    void Prepare(const AudioClipPtr& clip) const {
        if (clip && deviceOpen()) clip->Prepare();
    }

    // The app went to the background (true) or came back: every source holds.
    void SetApplicationPaused(bool paused) { applicationPaused_ = paused; }
    bool applicationPaused() const { return applicationPaused_; }

    AudioMixer& mixer() { return mixer_; }

    // Frame steps: positions advance at the start of a frame, the mixer hears the frame's
    // Play, Stop and Pause calls at its end.
    void BeginFrame() override;
    void Render() override;

    // Sources join while switched on; the answer is the source's voice id (id itself once it
    // has one).
    std::uint32_t Register(MixedSource& source, std::uint32_t id);
    void Unregister(MixedSource& source);

private:
    bool Held(const MixedSource& source) const;

    AudioMixer mixer_;
    std::vector<MixedSource*> sources_;
    std::vector<VoiceState> voices_;
    std::uint32_t nextId_ = 1;
    bool applicationPaused_ = false;
    std::uint32_t device_ = 0;
    std::string driver_;
};

}  // namespace engine
