#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

// A headless phone-shaped engine (1080 x 1920 pixels) with one screen-space canvas at one
// pixel per unit, and helpers to place elements and drive the mouse.
class WidgetTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override { Open(1080, 1920); }

    void Open(int width, int height) {
        engine_.reset();
        engine::EngineOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        engine_ = std::make_unique<engine::Engine>(options);
        engine::Screen::SetSize(width, height);
        canvasObject = &engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::ui::Canvas>();
    }

    // An element with its bottom-left corner at (x, y) of its parent, size w x h.
    engine::GameObject& Element(const std::string& name, float x, float y, float w, float h, engine::GameObject* parent = nullptr) {
        auto& object = engine::GameObject::Create(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = object.AddComponent<engine::ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = engine::Vector2{0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        return object;
    }
    // An element that catches the pointer.
    engine::GameObject& Solid(const std::string& name, float x, float y, float w, float h, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = Element(name, x, y, w, h, parent);
        object.AddComponent<engine::ui::Image>();
        return object;
    }

    void Frame(int count = 1) { engine_->StepFrames(count, kFrame); }

    void Press(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        engine::Input::InjectMouseButton(0, true);
        Frame();
    }
    void MoveTo(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        Frame();
    }
    void Release(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }
    void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }
    // Press at from, move by dx in steps of at most step pixels (one frame each), release.
    void DragX(engine::Vector2 from, float dx, float step = 10.0f) {
        Press(from);
        engine::Vector2 at = from;
        float left = dx;
        while (left != 0.0f) {
            const float move = left > 0.0f ? std::min(step, left) : std::max(-step, left);
            at.x += move;
            left -= move;
            MoveTo(at);
        }
        Release(at);
    }

    engine::Engine& engine() { return *engine_; }

    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* canvasObject = nullptr;
};
