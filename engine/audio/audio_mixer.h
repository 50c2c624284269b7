#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// What the main thread wants one source to sound like right now.
struct VoiceState {
    // The source's id; a voice keeps its read position across updates with the same id.
    std::uint32_t id = 0;
    // Bumped by every fresh start (Play, a set time, a new clip): the voice then jumps to
    // startSample instead of keeping its own position.
    std::uint32_t generation = 0;
    AudioClipPtr clip;
    // Final gain: source volume times listener volume.
    float gain = 1.0f;
    // Playback speed; 1 reads one clip sample per output frame.
    float pitch = 1.0f;
    bool loop = false;
    // False while paused (the position is kept).
    bool audible = true;
    // Where a fresh start begins, in clip samples.
    double startSample = 0.0;
};

// Sums the playing voices into interleaved stereo float frames at AudioClip::kFrequency.
// The main thread hands over the whole set of voices with Submit; the audio thread calls Mix.
// Mix only ever try-locks: when the main thread holds the hand-over lock, Mix keeps the voices
// it had, so the device callback never waits on the game.
class AudioMixer {
public:
    static constexpr int kChannels = 2;

    AudioMixer();

    // Main thread: replaces the set of voices (voices left out fall silent and are dropped).
    void Submit(const std::vector<VoiceState>& voices);

    // Audio thread (or a test): writes frames * kChannels samples to out, each clamped to
    // [-1, 1]. Mono voices go to both channels equally.
    void Mix(float* out, int frames);

    // Output frames mixed so far (the device thread's progress).
    long long framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
    // Largest absolute sample of the last mixed block.
    float lastPeak() const { return lastPeak_.load(std::memory_order_relaxed); }

private:
    struct Voice {
        VoiceState state;
        // Read position in clip samples.
        double cursor = 0.0;
        // A non-looping voice that ran off the clip's end stays silent until a fresh start.
        bool finished = false;
    };

    void TakePending();
    static float SampleAt(const AudioClip& clip, double position, bool loop);

    // Hand-over slot, guarded by lock_.
    std::mutex lock_;
    std::vector<VoiceState> pending_;
    bool hasPending_ = false;
    // Owned by the mixing thread.
    std::vector<VoiceState> incoming_;
    std::vector<Voice> voices_;
    std::vector<Voice> merged_;
    std::atomic<long long> framesMixed_{0};
    std::atomic<float> lastPeak_{0.0f};
};

}  // namespace engine
