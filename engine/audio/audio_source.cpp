#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace engine {

AudioSource::~AudioSource() { Leave(); }

AudioSystem& AudioSource::System() {
    if (!system_) {
        system_ = &AudioSystem::Current();
        id_ = system_->Register(*this, id_);
    }
    return *system_;
}

void AudioSource::Leave() {
    if (system_) system_->Unregister(*this);
    system_ = nullptr;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        Log::Line("AudioSource on ", name(), ": cannot play while switched off");
        return;
    }
    System().Prepare(clip);
    if (playing_ && paused_ && started_ == clip) {
        paused_ = false;
        return;
    }
    // A fresh start from the set time (0 unless SetTime moved it).
    if (playing_) position_ = 0.0;
    playing_ = true;
    paused_ = false;
    ringOut_ = false;
    started_ = clip;
    ++generation_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    ringOut_ = false;
    position_ = 0.0;
    started_.reset();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    if (playing_ && paused_) paused_ = false;
}

float AudioSource::time() const { return static_cast<float>(position_ / AudioClip::kFrequency); }

void AudioSource::SetTime(float seconds) {
    const AudioClipPtr& of = started_ ? started_ : clip;
    const double last = of ? static_cast<double>(of->samples()) : 0.0;
    const double at = std::isfinite(seconds) ? static_cast<double>(seconds) * AudioClip::kFrequency : 0.0;
    position_ = std::clamp(at, 0.0, std::max(0.0, last - 1.0));
    if (playing_) ++generation_;
}

void AudioSource::OnEnable() {
    // A clip set before the source joins is made while the scene loads, not when it starts.
    System().Prepare(clip);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Switching the object off silences it for good, as leaving the scene does.
    Stop();
    Leave();
}

void AudioSource::OnDestroy() {
    Stop();
    Leave();
}

void AudioSource::OnApplicationPause(bool paused) {
    if (system_) system_->SetApplicationPaused(paused);
}

void AudioSource::Advance(double seconds) {
    if (!playing_) return;
    if (clip != started_) {
        Stop();
        return;
    }
    if (paused_ || !started_) return;
    const double length = static_cast<double>(started_->samples());
    if (length <= 0.0) {
        Stop();
        return;
    }
    position_ += seconds * AudioClip::kFrequency * std::max(0.0f, pitch);
    if (position_ < length) return;
    if (loop) {
        position_ = std::fmod(position_, length);
        return;
    }
    // The device began the clip up to a block later than this clock did; cutting it now would
    // clip the end of a short sound such as the click.
    playing_ = false;
    position_ = 0.0;
    ringOut_ = true;
}

VoiceState AudioSource::Voice(float listenerVolume, bool held) const {
    VoiceState voice;
    voice.id = id_;
    voice.generation = generation_;
    voice.clip = started_;
    voice.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * listenerVolume;
    voice.pitch = std::max(0.0f, pitch);
    voice.loop = loop;
    voice.audible = (ringOut_ || (playing_ && !paused_)) && !held;
    voice.startSample = position_;
    return voice;
}

}  // namespace engine
