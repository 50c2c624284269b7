#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

// A headless engine with a 1000 x 500 pixel screen and one screen-space canvas at one pixel
// per unit, plus helpers to place elements and click with the mouse.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() : engine(MakeOptions()) {
        engine::Screen::SetSize(1000, 500);
        canvasObject = &engine::GameObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<engine::ui::Canvas>();
    }

    static engine::EngineOptions MakeOptions() {
        engine::EngineOptions options;
        options.screenWidth = 1000;
        options.screenHeight = 500;
        return options;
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

    void MoveTo(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        engine.Step(0.02f);
    }
    void Press(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        engine::Input::InjectMouseButton(0, true);
        engine.Step(0.02f);
    }
    void Release(engine::Vector2 p) {
        engine::Input::InjectPointerMove(p);
        engine::Input::InjectMouseButton(0, false);
        engine.Step(0.02f);
    }
    void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }

    engine::Engine engine;
    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};
