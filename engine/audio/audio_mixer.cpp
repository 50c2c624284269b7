#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer() {
    // Room for a scene's worth of sources, so mixing does not allocate in the usual case.
    pending_.reserve(64);
    incoming_.reserve(64);
    voices_.reserve(64);
    merged_.reserve(64);
}

void AudioMixer::Submit(const std::vector<VoiceState>& voices) {
    // Copy outside the lock; under it only swap, so Mix's try_lock rarely fails.
    std::vector<VoiceState> copy(voices);
    std::lock_guard<std::mutex> guard(lock_);
    pending_.swap(copy);
    hasPending_ = true;
    // After the swap `copy` holds the previous set; it is freed after the guard is released,
    // here on the main thread, so the audio thread rarely drops the last reference to a clip.
}

void AudioMixer::TakePending() {
    {
        std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
        if (!guard.owns_lock() || !hasPending_) return;
        incoming_.swap(pending_);
        hasPending_ = false;
    }
    merged_.clear();
    for (VoiceState& state : incoming_) {
        Voice voice;
        auto old = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.state.id == state.id; });
        const bool fresh = old == voices_.end() || old->state.generation != state.generation || old->state.clip != state.clip;
        if (fresh) {
            voice.cursor = std::max(0.0, state.startSample);
        } else {
            voice.cursor = old->cursor;
            voice.finished = old->finished;
        }
        voice.state = std::move(state);
        merged_.push_back(std::move(voice));
    }
    voices_.swap(merged_);
    merged_.clear();
}

float AudioMixer::SampleAt(const AudioClip& clip, double position, bool loop) {
    const std::vector<float>& data = clip.data();
    const std::size_t n = data.size();
    const std::size_t i = static_cast<std::size_t>(position);
    if (i >= n) return 0.0f;
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const float a = data[i];
    if (frac == 0.0f) return a;
    // Linear interpolation; a looping clip blends into its first sample.
    const float b = i + 1 < n ? data[i + 1] : (loop ? data[0] : 0.0f);
    return a + (b - a) * frac;
}

void AudioMixer::Mix(float* out, int frames) {
    TakePending();
    std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
    for (Voice& voice : voices_) {
        const VoiceState& s = voice.state;
        if (!s.audible || voice.finished || !s.clip || s.clip->samples() == 0) continue;
        const double length = static_cast<double>(s.clip->samples());
        const double step = std::max(0.0f, s.pitch);
        for (int f = 0; f < frames; ++f) {
            if (voice.cursor >= length) {
                if (!s.loop) {
                    voice.finished = true;
                    break;
                }
                voice.cursor = std::fmod(voice.cursor, length);
            }
            const float value = SampleAt(*s.clip, voice.cursor, s.loop) * s.gain;
            out[f * kChannels] += value;
            out[f * kChannels + 1] += value;
            voice.cursor += step;
        }
    }
    float peak = 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * kChannels; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak = std::max(peak, std::abs(out[i]));
    }
    lastPeak_.store(peak, std::memory_order_relaxed);
    framesMixed_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
