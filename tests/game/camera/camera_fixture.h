#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

// A headless engine with a main camera and a screen-space canvas; touch panels cover the
// left half of the screen unless a test lays them out otherwise.
class CameraTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { Open(1080, 1920); }

    void Open(int width, int height) {
        engine_.reset();
        engine::EngineOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        engine_ = std::make_unique<engine::Engine>(options);
        engine::GameObject& camObject = engine::GameObject::Create("Main Camera");
        camObject.SetTag("MainCamera");
        camera_ = &camObject.AddComponent<engine::Camera>();
        canvas_ = &engine::GameObject::Create("Canvas");
        canvas_->AddComponent<engine::ui::Canvas>();
    }

    // A panel on the canvas covering x < 540 over the whole screen height.
    engine::GameObject& Panel(const char* name = "TouchPanel") {
        engine::GameObject& panel = engine::GameObject::Create(name, &canvas_->transform());
        auto& rect = panel.AddComponent<engine::ui::RectTransform>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {0.5f, 1.0f};
        rect.sizeDelta = {0.0f, 0.0f};
        return panel;
    }

    void Frame(int count = 1) { engine_->StepFrames(count, kFrame); }

    static void Down(int finger, engine::Vector2 at) { engine::Input::InjectTouch(finger, engine::TouchPhase::Began, at); }
    static void Move(int finger, engine::Vector2 to) { engine::Input::InjectTouch(finger, engine::TouchPhase::Moved, to); }
    static void Up(int finger, engine::Vector2 at) { engine::Input::InjectTouch(finger, engine::TouchPhase::Ended, at); }

    // Holds a finger at a point for frames frames, reported as moving each frame (a finger
    // on glass is never quite still).
    void Hold(int finger, engine::Vector2 at, int frames) {
        for (int i = 0; i < frames; ++i) {
            Move(finger, at);
            Frame();
        }
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::Camera* camera_ = nullptr;
    engine::GameObject* canvas_ = nullptr;
};
