#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

// Plays one clip on its object: the engine sound of a car, the finish gate's jingle, a button
// click. The play position advances with real (unscaled) frame time, with or without a sound
// device, so isPlaying() turns false when a non-looping clip has run out. No positional sound:
// every source is heard at its volume in both ears.
class AudioSource : public Component, private MixedSource {
public:
    // The sound Play starts. Changing it while playing stops the source.
    AudioClipPtr clip;
    // Loudness, kept within [0, 1] when mixed.
    float volume = 1.0f;
    // Playback speed (and so also the pitch); below 0 counts as 0.
    float pitch = 1.0f;
    // Start again from the beginning at the end of the clip.
    bool loop = false;
    // Play as soon as the source is switched on.
    bool playOnAwake = true;
    // Silent, while still advancing.
    bool mute = false;
    // Keeps playing while the listener is paused (AudioListener::SetPause).
    bool ignoreListenerPause = false;

    ~AudioSource() override;

    // Starts the clip from the beginning (or from the set time); a paused source resumes
    // where it was instead. Does nothing without a clip or while switched off.
    void Play();
    // Stops and rewinds to the beginning.
    void Stop();
    // Holds the position; isPlaying() is false until UnPause or Play.
    void Pause();
    // Resumes a paused source; does nothing to one that is not paused.
    void UnPause();

    // Playing and not paused (the listener's or the app's pause does not count).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    float time() const;
    // Moves the play position (clamped into the clip); the next Play starts there.
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    bool IgnoresListenerPause() const override { return ignoreListenerPause; }
    // Called by the audio system once per frame with the frame's real seconds.
    void Advance(double seconds) override;
    bool Sounding() const override { return playing_ || ringOut_; }
    VoiceState Voice(float listenerVolume, bool held) const override;
    void SystemGone() override { system_ = nullptr; }
    AudioSystem& System();
    void Leave();

    AudioSystem* system_ = nullptr;
    std::uint32_t id_ = 0;
    std::uint32_t generation_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    // Play position in clip samples.
    double position_ = 0.0;
    // The clip that was started, to notice a change of clip while playing.
    AudioClipPtr started_;
    // Ran out on frame time: the mixer, which started it a little later, plays it to its end.
    bool ringOut_ = false;
};

}  // namespace engine
