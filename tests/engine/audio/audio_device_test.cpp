#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// Waits (up to a generous bound) for the device thread to reach a condition.
template <typename Fn>
bool Eventually(Fn&& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(AudioDevice, DummyDriverPullsTheMixedSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engine;
    AudioSystem& audio = engine.Module<AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_EQ(audio.driverName(), "dummy");

    AudioSource& source = GameObject::Create("Car").AddComponent<AudioSource>();
    source.clip = Synth::EngineHum(1.0f);
    source.loop = true;
    source.Play();
    // Keep frames coming while the device thread mixes on its own.
    EXPECT_TRUE(Eventually([&] {
        engine.Step(0.005f);
        return audio.mixer().lastPeak() > 0.1f;
    }));

    source.Stop();
    EXPECT_TRUE(Eventually([&] {
        engine.Step(0.005f);
        return audio.mixer().lastPeak() == 0.0f;
    }));
    audio.CloseDevice();
    EXPECT_FALSE(audio.deviceOpen());
    const long long mixed = audio.mixer().framesMixed();
    EXPECT_GT(mixed, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audio.mixer().framesMixed(), mixed) << "the device still mixes after closing";
}

TEST(AudioDevice, WithoutADeviceTheGameRunsSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    AudioSystem& audio = engine.Module<AudioSystem>();
    LogCapture log;
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(log.Contains("Audio: no sound"));

    AudioSource& source = GameObject::Create("Gate").AddComponent<AudioSource>();
    source.clip = Synth::Click();
    source.Play();
    engine.StepFrames(10, 0.01f);
    EXPECT_FALSE(source.isPlaying());
}

// A clip made when first needed is made on the game's thread when a source plays it and a
// device can sound it; with no device, playing it makes nothing.
TEST(AudioDevice, SoundsAreMadeOnTheGamesThreadOnlyWhenADeviceCanPlayThem) {
    for (const bool device : {true, false}) {
        setenv("SDL_AUDIODRIVER", device ? "dummy" : "no-such-driver", 1);
        Engine engine;
        AudioSystem& audio = engine.Module<AudioSystem>();
        LogCapture log;
        ASSERT_EQ(audio.OpenDevice(), device);
        std::atomic<int> made{0};
        std::thread::id madeOn;
        const AudioClipPtr clip = AudioClip::MakeLater("tone", 4410, [&] {
            madeOn = std::this_thread::get_id();
            ++made;
            return std::vector<float>(4410, 0.5f);
        });
        AudioSource& source = GameObject::Create("Gate").AddComponent<AudioSource>();
        source.clip = clip;
        source.Play();
        EXPECT_EQ(made, device ? 1 : 0) << (device ? "with a device" : "without one");
        engine.StepFrames(10, 0.01f);
        EXPECT_EQ(made, device ? 1 : 0) << (device ? "with a device" : "without one");
        if (device) {
            EXPECT_EQ(madeOn, std::this_thread::get_id());
        }
        audio.CloseDevice();
    }
}

}  // namespace
}  // namespace engine
