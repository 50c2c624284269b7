#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

AudioClipPtr Constant(float value, std::size_t n) { return AudioClip::Make("constant", std::vector<float>(n, value)); }

AudioClipPtr Ramp(std::size_t n, float step) {
    std::vector<float> data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<float>(i) * step;
    return AudioClip::Make("ramp", data);
}

VoiceState Voice(std::uint32_t id, AudioClipPtr clip, float gain = 1.0f) {
    VoiceState v;
    v.id = id;
    v.generation = 1;
    v.clip = std::move(clip);
    v.gain = gain;
    return v;
}

std::vector<float> Mix(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * AudioMixer::kChannels, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, SumsTwoClipsIntoBothChannels) {
    AudioMixer mixer;
    mixer.Submit({Voice(1, Constant(0.25f, 100)), Voice(2, Ramp(50, 0.001f), 0.5f)});
    const std::vector<float> out = Mix(mixer, 120);
    for (int f = 0; f < 120; ++f) {
        const float expected = (f < 100 ? 0.25f : 0.0f) + (f < 50 ? 0.5f * (static_cast<float>(f) * 0.001f) : 0.0f);
        ASSERT_FLOAT_EQ(out[f * 2], expected) << "frame " << f;
        ASSERT_FLOAT_EQ(out[f * 2 + 1], expected) << "frame " << f;
    }
    EXPECT_EQ(mixer.framesMixed(), 120);
}

TEST(AudioMixer, ClampsTheSumToFullScale) {
    std::vector<float> upDown(20, 0.75f);
    std::fill(upDown.begin() + 10, upDown.end(), -0.9f);
    const AudioClipPtr clip = AudioClip::Make("up-down", upDown);
    AudioMixer mixer;
    mixer.Submit({Voice(1, clip), Voice(2, clip), Voice(3, Constant(-0.6f, 5))});
    const std::vector<float> out = Mix(mixer, 20);
    EXPECT_NEAR(out[0], 0.9f, 1e-6f);  // in range: left alone
    EXPECT_FLOAT_EQ(out[7 * 2], 1.0f);
    EXPECT_FLOAT_EQ(out[15 * 2 + 1], -1.0f);
    EXPECT_FLOAT_EQ(mixer.lastPeak(), 1.0f);
}

TEST(AudioMixer, PitchChangesTheReadSpeed) {
    struct Case {
        float pitch;
        int frame;
        float expected;
    };
    const Case cases[] = {{2.0f, 10, 20.0f}, {2.0f, 49, 98.0f}, {2.0f, 50, 0.0f}, {0.5f, 7, 3.5f}, {0.5f, 198, 99.0f}, {0.5f, 200, 0.0f}};
    for (const Case& c : cases) {
        AudioMixer mixer;
        VoiceState v = Voice(1, Ramp(100, 1.0f));
        v.gain = 0.001f;
        v.pitch = c.pitch;
        mixer.Submit({v});
        const std::vector<float> out = Mix(mixer, 220);
        EXPECT_NEAR(out[c.frame * 2], c.expected * 0.001f, 1e-6f) << "pitch " << c.pitch << " frame " << c.frame;
    }
}

TEST(AudioMixer, LoopingVoiceWrapsAndOneShotStops) {
    AudioMixer mixer;
    VoiceState looped = Voice(1, Ramp(10, 0.01f));
    looped.loop = true;
    VoiceState once = Voice(2, Constant(0.5f, 10));
    mixer.Submit({looped, once});
    const std::vector<float> out = Mix(mixer, 25);
    for (int f = 0; f < 25; ++f) {
        const float expected = static_cast<float>(f % 10) * 0.01f + (f < 10 ? 0.5f : 0.0f);
        ASSERT_FLOAT_EQ(out[f * 2], expected) << "frame " << f;
    }
    // A one-shot that ran out stays silent while the same start is resubmitted.
    mixer.Submit({looped, once});
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.05f);
}

TEST(AudioMixer, KeepsPositionAcrossUpdatesAndRestartsOnANewStart) {
    AudioMixer mixer;
    VoiceState v = Voice(7, Ramp(1000, 0.001f));
    mixer.Submit({v});
    Mix(mixer, 100);
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.100f);

    // Paused: silent, and the position is held.
    v.audible = false;
    mixer.Submit({v});
    EXPECT_FLOAT_EQ(Mix(mixer, 50)[0], 0.0f);
    v.audible = true;
    v.startSample = 0.0;  // ignored: same start
    mixer.Submit({v});
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.101f);

    // A fresh start jumps to its start sample.
    v.generation = 2;
    v.startSample = 500.0;
    mixer.Submit({v});
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.500f);

    // Left out of the set: dropped.
    mixer.Submit({});
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
}

}  // namespace
}  // namespace engine
