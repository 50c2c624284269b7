#include "game/shell/audio_play_button.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/shell/shell_fixture.h"

using namespace engine;

namespace {

using AudioPlayButtonTest = ShellTest;

TEST_F(AudioPlayButtonTest, ClickPlaysTheButtonsOwnSound) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    GameObject& object = GameObject::Create("StartButton", &canvas.transform());
    auto& rt = object.AddComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
    rt.sizeDelta = {200, 100};
    object.AddComponent<ui::Image>();
    auto& button = object.AddComponent<ui::Button>();
    auto& source = object.AddComponent<AudioSource>();
    source.clip = Synth::Click();
    source.playOnAwake = false;
    auto& sound = object.AddComponent<AudioPlayButton>();
    button.onClick.AddListener([&sound] { sound.PlayAudioUI(); });
    // Another source elsewhere stays silent.
    auto& other = GameObject::Create("Music").AddComponent<AudioSource>();
    other.clip = Synth::Click();
    other.playOnAwake = false;
    engine().Step(0.02f);
    EXPECT_FALSE(source.isPlaying());

    Input::InjectPointerMove({100, 50});
    Input::InjectMouseButton(0, true);
    engine().Step(0.02f);
    Input::InjectMouseButton(0, false);
    engine().Step(0.001f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(other.isPlaying());

    // Runs out, and plays again on the next press from the beginning.
    engine().StepFrames(10, source.clip->length());
    EXPECT_FALSE(source.isPlaying());
    sound.PlayAudioUI();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioPlayButtonTest, NoSourceNoSound) {
    // Without a source of its own the button plays nothing: not its child's sound, not
    // another object's.
    GameObject& silent = GameObject::Create("Silent");
    auto& sound = silent.AddComponent<AudioPlayButton>();
    auto& child = GameObject::Create("Child", &silent.transform()).AddComponent<AudioSource>();
    auto& music = GameObject::Create("Music").AddComponent<AudioSource>();
    for (AudioSource* source : {&child, &music}) {
        source->clip = Synth::Click();
        source->playOnAwake = false;
    }
    engine().Step(0.02f);
    sound.PlayAudioUI();
    engine().Step(0.001f);
    EXPECT_FALSE(child.isPlaying());
    EXPECT_FALSE(music.isPlaying());
}

}  // namespace
