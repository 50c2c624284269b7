#include "game/build/gates.h"

#include "engine/core/game_object.h"
#include "game/build/curve_bezier.h"
#include "game/build/lane_connectors.h"

using engine::GameObject;

void StartGate::Awake() { Instance = this; }

void StartGate::SpawnRandomPlayer() { AddLineTrack(); }

GameObject* StartGate::StartConnector(int lane) const {
    const engine::Transform* root = transform().parent();
    if (!root || lane < 0) return nullptr;
    engine::Transform* child = root->GetChild(static_cast<std::size_t>(2 + lane));
    return child ? &child->gameObject() : nullptr;
}

void StartGate::AddLineTrack() {
    LaneConnectors* path = LaneConnectors::Instance.Get();
    if (!path) return;
    for (int lane = 0; lane < 2; ++lane) {
        if (GameObject* connector = StartConnector(lane)) path->Add(*connector);
    }
}

void StartGate::SetLineTargetPlayer(int value, const std::vector<engine::Vector3>& line) {
    if (value < 0 || value > 1) return;
    lanes[static_cast<std::size_t>(value)] = line;
}

void FinishGate::Start() { AddLineTrack(); }

void FinishGate::AddLineTrack() {
    const engine::Transform* root = transform().parent();
    const engine::Transform* holder = root ? root->GetChild(2) : nullptr;
    if (!holder) return;
    for (std::size_t lane = 0; lane < 2; ++lane) {
        engine::Transform* curveObject = holder->GetChild(lane);
        CurveBezier* curve = curveObject ? curveObject->gameObject().GetComponent<CurveBezier>() : nullptr;
        if (!curve) continue;
        // The gate stands still from now on; its samples give the lanes their last stretch.
        curve->CreatePosition();
        curve->AddLineTrack();
    }
}
