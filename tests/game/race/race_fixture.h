#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/settings_store.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"
#include "game/race/end_point.h"
#include "game/race/player_car_status.h"
#include "game/race/stack_increase_speed.h"
#include "game/race/car_prefab.h"
#include "game/race/start_point.h"
#include "game/shell/game_manager.h"
#include "tests/support/temp_data_folder.h"

namespace race_test {

// A fresh engine and user data folder per test, an app state, a flat static floor with its
// top at y = 0, and a start gate with its two slots 0.05 apart, facing +z, whose cars are
// made from the real car template.
class RaceTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("race");
        engine_ = std::make_unique<engine::Engine>();
        app_ = &engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        floor_ = &Box("Floor", "Untagged", {0.0f, -0.05f, 0.0f}, {4.0f, 0.1f, 4.0f});
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    // One frame of kFrame seconds: exactly one physics step.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_->Step(kFrame);
    }

    static engine::GameObject& Box(const std::string& name, const std::string& tag, const engine::Vector3& position,
                                   const engine::Vector3& size) {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetTag(tag);
        object.transform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().size = size;
        return object;
    }

    // The start gate as the track templates lay it out: root, whose first child carries
    // StartPoint (slots as its children) and whose third and fourth children are the lane
    // start connectors.
    StartPoint& Gate(const engine::Vector3& at = {0.0f, 0.0f, 0.0f}) {
        engine::GameObject& root = engine::GameObject::Create("StartGate");
        root.transform().SetPosition(at);
        engine::GameObject& gate = engine::GameObject::Create("Gate", &root.transform());
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& slot = engine::GameObject::Create(i == 0 ? "Slot0" : "Slot1", &gate.transform());
            slot.transform().SetLocalPosition({i == 0 ? -0.025f : 0.025f, race::kCarClearance, 0.0f});
        }
        engine::GameObject::Create("Body", &root.transform());
        for (int i = 0; i < 2; ++i) {
            engine::GameObject& connector = engine::GameObject::Create(i == 0 ? "Connector0" : "Connector1", &root.transform());
            connector.transform().SetLocalPosition({i == 0 ? -0.025f : 0.025f, 0.0f, 0.05f});
        }
        StartPoint& start = gate.AddComponent<StartPoint>();
        start.playerObject = &race::CarPrefab();
        return start;
    }

    // Gate plus both cars, car `mine` being the player's.
    StartPoint& GateWithCars(int mine = 0) {
        StartPoint& start = Gate();
        start.SpawnHasIdPlayer(mine);
        return start;
    }

    // A straight lane from a point ahead of (x, 0, z0) along +z, one point every step.
    static std::vector<engine::Vector3> StraightLane(float x, float z0, int count, float step = 0.011f) {
        std::vector<engine::Vector3> lane;
        for (int i = 1; i <= count; ++i) lane.emplace_back(x, race::kCarClearance, z0 + step * static_cast<float>(i));
        return lane;
    }

    // A contact report from a real collider, as the physics world sends it.
    static engine::Collision ContactWith(engine::GameObject& other) {
        engine::Collision collision;
        collision.gameObject = &other;
        collision.collider = other.GetComponent<engine::Collider>();
        return collision;
    }

    // The race interface: four panels (build controls, race display with the time counter,
    // results panel with its texts, pause menu) and PlayerCarStatus beside ControlGameUI.
    ControlGameUI& Interface() {
        engine::GameObject& object = engine::GameObject::Create("Interface");
        for (const char* name : {"BuildControls", "RaceDisplay", "Results", "PauseMenu"}) {
            engine::GameObject::Create(name, &object.transform());
        }
        object.transform().GetChild(2)->gameObject().SetActive(false);
        object.transform().GetChild(3)->gameObject().SetActive(false);
        ControlGameUI& ui = object.AddComponent<ControlGameUI>();
        PlayerCarStatus& status = object.AddComponent<PlayerCarStatus>();
        status.textCountTime = &Text(object, 1, "Time", "");
        status.text1st = &Text(object, 2, "Place", "");
        status.textMaxSpeed = &Text(object, 2, "Top", "Top speed");
        status.textStackGet = &Text(object, 2, "Stacks", "");
        status.textAverageSpeed = &Text(object, 2, "Average", "Average speed");
        status.textDistance = &Text(object, 2, "Distance", "Distance");
        status.textTotalTime = &Text(object, 2, "Total", "Total time");
        status.textDistanceTwoPlayer = &Text(object, 2, "Gap", "");
        return ui;
    }

    static engine::ui::Text& Text(engine::GameObject& ui, int panel, const char* name, const char* caption) {
        engine::GameObject& object = engine::GameObject::Create(name, ui.transform().GetChild(static_cast<std::size_t>(panel)));
        auto& text = object.AddComponent<engine::ui::Text>();
        text.text = caption;
        return text;
    }

    bool Shown(const ControlGameUI& ui, int panel) const { return ui.Panel(panel)->activeSelf(); }

    // The stack indicator: a caption, then the indicator panel with the ring and the count.
    StackIncreaseSpeed& Indicator() {
        engine::GameObject& object = engine::GameObject::Create("StackIndicator");
        engine::GameObject::Create("Caption", &object.transform());
        engine::GameObject& panel = engine::GameObject::Create("Panel", &object.transform());
        engine::GameObject::Create("Ring", &panel.transform()).AddComponent<engine::ui::Image>();
        engine::GameObject::Create("Count", &panel.transform()).AddComponent<engine::ui::Text>();
        StackIncreaseSpeed& chain = object.AddComponent<StackIncreaseSpeed>();
        auto& collect = object.AddComponent<engine::AudioSource>();
        collect.clip = engine::Synth::Collect();
        collect.playOnAwake = false;
        chain.soundCollect = &collect;
        return chain;
    }
    static engine::ui::Image& Ring(StackIncreaseSpeed& chain) {
        return *chain.Indicator()->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>();
    }
    static std::string Count(StackIncreaseSpeed& chain) {
        return chain.Indicator()->transform().GetChild(1)->gameObject().GetComponent<engine::ui::Text>()->text;
    }

    // The finish gate: its part with EndPoint has the arch and then the effect with its sound,
    // and an arrival volume across the road at z.
    EndPoint& Finish(float z) {
        engine::GameObject& root = engine::GameObject::Create("FinishGate");
        root.transform().SetPosition({0.0f, 0.0f, z});
        engine::GameObject& gate = engine::GameObject::Create("Gate", &root.transform());
        engine::GameObject::Create("Arch", &gate.transform());
        engine::GameObject& effect = engine::GameObject::Create("Effect", &gate.transform());
        effect.AddComponent<engine::ParticleSystem>();
        effect.AddComponent<engine::AudioSource>().playOnAwake = false;
        auto& arrival = gate.AddComponent<engine::BoxCollider>();
        arrival.isTrigger = true;
        arrival.center = {0.0f, 0.02f, 0.0f};
        arrival.size = {0.1f, 0.04f, 0.02f};
        auto& finish = gate.AddComponent<EndPoint>();
        finish.clip1st = engine::Synth::FinishWin();
        finish.clip2nd = engine::Synth::FinishLose();
        return finish;
    }

    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
    GameManager* app_ = nullptr;
    engine::GameObject* floor_ = nullptr;
};

}  // namespace race_test
