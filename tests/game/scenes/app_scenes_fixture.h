#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/scene_list.h"
#include "tests/support/temp_data_folder.h"

// The app's scenes on a headless phone-sized engine (1080 x 1920), with a user data folder of
// its own; scenes are opened and their interface tapped as a player would.
class AppScenesTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit AppScenesTest(std::string folderTag) : folderTag_(std::move(folderTag)) {}

    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>(folderTag_);
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = true, .screenWidth = 1080, .screenHeight = 1920});
        scene_list::RegisterAll();
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    void Frames(int count = 1) { engine_->StepFrames(count, kFrame); }
    int ActiveScene() { return engine::SceneManager::GetActiveScene().buildIndex(); }

    void Open(int scene) {
        engine::SceneManager::LoadScene(scene);
        Frames(2);
        ASSERT_EQ(ActiveScene(), scene);
    }

    // Steps frames until the given scene runs; the load is prepared on the engine's background
    // loader, so this waits in real time too. False if it has not after ten seconds.
    bool WaitForScene(int scene) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ActiveScene() != scene && std::chrono::steady_clock::now() < deadline) {
            Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ActiveScene() == scene;
    }

    static engine::GameObject& Named(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        if (!object) throw std::runtime_error("no shown object named " + name);
        return *object;
    }
    template <typename T>
    static T& Part(const std::string& name) {
        T* part = Named(name).GetComponent<T>();
        if (!part) throw std::runtime_error(name + " lacks the expected component");
        return *part;
    }

    // A finger tap where the element shows on screen, routed by the event system.
    void Tap(const std::string& name) {
        const engine::Vector2 centre = Part<engine::ui::RectTransform>(name).rect().center();
        engine::GameObject* topmost = engine::ui::EventSystem::current().RaycastTopmost(centre);
        ASSERT_EQ(topmost, &Named(name)) << name << " is covered by " << (topmost ? topmost->name() : std::string("nothing"));
        engine::Input::InjectTouch(3, engine::TouchPhase::Began, centre);
        Frames();
        engine::Input::InjectTouch(3, engine::TouchPhase::Ended, centre);
        Frames();
    }

    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;

private:
    std::string folderTag_;
};

// Names a test case by the scene number it opens ("Menu", "Replay", ...).
inline std::string SceneName(const ::testing::TestParamInfo<int>& info) {
    constexpr const char* kNames[] = {"Boot", "Menu", "Game", "Replay", "Online"};
    return info.param >= 0 && info.param < 5 ? kNames[info.param] : "Scene" + std::to_string(info.param);
}
