#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/services/log.h"

namespace engine {
namespace {

// Half a second of a ramp, so a mixed sample tells where the source is.
AudioClipPtr HalfSecondRamp() {
    std::vector<float> data(22050);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i) / 22050.0f;
    return AudioClip::Make("ramp", data);
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& MakeSource(bool looping = false) {
        GameObject& object = GameObject::Create("Car");
        AudioSource& source = object.AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = looping;
        return source;
    }

    // The first mixed frame after the engine's latest hand-over.
    float Heard() {
        float frame[2] = {};
        engine.Module<AudioSystem>().mixer().Mix(frame, 1);
        return frame[0];
    }

    Engine engine;
    AudioClipPtr clip = HalfSecondRamp();
};

TEST_F(AudioSourceTest, OneShotEndsAfterItsLength) {
    AudioSource& source = MakeSource();
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    engine.StepFrames(4, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.4f, 1e-4f);
    engine.Step(0.1f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingAndWraps) {
    AudioSource& source = MakeSource(true);
    source.Play();
    engine.StepFrames(13, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseOrPlayResumes) {
    AudioSource& source = MakeSource();
    source.Play();
    engine.StepFrames(2, 0.1f);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    engine.StepFrames(10, 0.1f);
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);

    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    engine.Step(0.1f);
    EXPECT_NEAR(source.time(), 0.3f, 1e-4f);

    // Play on a paused source carries on; on a playing one it starts over.
    source.Pause();
    source.Play();
    EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
    source.Play();
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, StopRewindsAndUnPauseDoesNotRestart) {
    AudioSource& source = MakeSource();
    source.Play();
    engine.StepFrames(3, 0.1f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    source.UnPause();
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    engine.Step(0.1f);
    EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, PitchSetsHowFastTheClipRunsOut) {
    AudioSource& source = MakeSource();
    source.pitch = 2.0f;
    source.Play();
    engine.StepFrames(2, 0.1f);
    EXPECT_TRUE(source.isPlaying());
    engine.Step(0.1f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, RealTimeDrivesSoundUnlessTheGameAsksOtherwise) {
    AudioSource& source = MakeSource();
    source.Play();
    Time::SetTimeScale(0.0f);
    engine.StepFrames(2, 0.1f);
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);

    engine.Module<AudioSystem>().pauseWithTimeScale = true;
    engine.StepFrames(5, 0.1f);
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(Heard(), 0.0f);

    Time::SetTimeScale(1.0f);
    engine.Step(0.1f);
    EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
}

TEST_F(AudioSourceTest, ListenerAndAppPauseHoldEverySourceButTheExempt) {
    AudioSource& engineSound = MakeSource(true);
    AudioSource& menuClick = MakeSource(true);
    menuClick.ignoreListenerPause = true;
    engineSound.Play();
    menuClick.Play();

    AudioListener::SetPause(true);
    engine.StepFrames(2, 0.1f);
    EXPECT_FLOAT_EQ(engineSound.time(), 0.0f);
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_NEAR(menuClick.time(), 0.2f, 1e-4f);
    AudioListener::SetPause(false);

    // Going to the background reaches the sources through OnApplicationPause.
    engine.SetApplicationPaused(true);
    engine.StepFrames(2, 0.1f);
    EXPECT_FLOAT_EQ(engineSound.time(), 0.0f);
    EXPECT_NEAR(menuClick.time(), 0.2f, 1e-4f);
    engine.SetApplicationPaused(false);
    engine.Step(0.1f);
    EXPECT_NEAR(engineSound.time(), 0.1f, 1e-4f);
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffStopsItAndAnOffSourceCannotPlay) {
    AudioSource& source = MakeSource(true);
    source.Play();
    engine.Step(0.1f);
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    LogCapture log;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.Contains("cannot play"));
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Heard(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectIsBuilt) {
    engine.BeginBuild();
    GameObject& gate = GameObject::Create("Gate");
    AudioSource& quiet = gate.AddComponent<AudioSource>();
    quiet.clip = clip;
    quiet.playOnAwake = false;
    AudioSource& loud = GameObject::Create("Jingle").AddComponent<AudioSource>();
    loud.clip = clip;
    engine.EndBuild();
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_TRUE(loud.isPlaying());
}

TEST_F(AudioSourceTest, NewClipWhilePlayingStops) {
    AudioSource& source = MakeSource(true);
    source.Play();
    engine.Step(0.1f);
    source.clip = AudioClip::Make("other", std::vector<float>(100, 0.1f));
    engine.Step(0.1f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, MixerHearsWhatTheSourcesDo) {
    AudioSource& source = MakeSource();
    source.volume = 0.5f;
    source.Play();
    engine.Step(0.0f);  // hand-over at the end of the frame
    EXPECT_FLOAT_EQ(Heard(), 0.0f);
    EXPECT_FLOAT_EQ(Heard(), 0.5f / 22050.0f);

    float block[2 * 998];
    engine.Module<AudioSystem>().mixer().Mix(block, 998);  // now at sample 1000
    source.Pause();
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Heard(), 0.0f);
    source.UnPause();
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Heard(), 0.5f * 1000.0f / 22050.0f);

    AudioListener::SetVolume(0.5f);
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Heard(), 0.25f * 1001.0f / 22050.0f);

    source.Stop();
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Heard(), 0.0f);
}

TEST_F(AudioSourceTest, MixerPlaysAOneShotToItsEndAfterTheFrameClockRanOut) {
    AudioSource& source = MakeSource();
    source.Play();
    engine.Step(0.0f);
    float block[2 * 100];
    engine.Module<AudioSystem>().mixer().Mix(block, 100);  // the device started late
    engine.Step(0.6f);
    ASSERT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(Heard(), 100.0f / 22050.0f);

    // A stop still cuts it.
    source.Stop();
    engine.Step(0.0f);
    EXPECT_FLOAT_EQ(Heard(), 0.0f);
}

}  // namespace
}  // namespace engine
