#include "game/build/track_join.h"

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/build/curve_bezier.h"
#include "game/build/gates.h"
#include "game/build/grid_build.h"
#include "game/build/track_object.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Connectors this close stand on one joint.
constexpr float kJoint = 0.005f;
// The marker's height over the break, and how far it bobs.
constexpr float kMarkerHeight = 0.045f;
constexpr float kMarkerBob = 0.008f;

// One lane curve that a lane can drive, either way.
struct Curve {
    Vector3 ends[2];
    const engine::Transform* owner = nullptr;
    bool finish = false;
};

void AddCurves(const engine::Transform& holder, const engine::Transform* owner, bool finish, std::vector<Curve>& out) {
    for (std::size_t lane = 0; lane < holder.childCount(); ++lane) {
        const engine::Transform* curve = holder.GetChild(lane);
        if (!curve || !curve->gameObject().GetComponent<CurveBezier>() || curve->childCount() < 2) continue;
        out.push_back(Curve{{curve->GetChild(0)->position(), curve->GetChild(1)->position()}, owner, finish});
    }
}

}  // namespace

bool TrackJoin::Walk(const engine::Transform& placed, Vector3& breakPoint) {
    std::vector<Curve> curves;
    std::vector<Vector3> starts;
    for (std::size_t i = 0; i < placed.childCount(); ++i) {
        const engine::Transform* object = placed.GetChild(i);
        const GameObject& root = object->gameObject();
        if (root.GetComponent<TrackObject>()) {
            if (const engine::Transform* lanes = object->GetChild(1)) AddCurves(*lanes, object, false, curves);
        } else if (root.GetComponentInChildren<FinishGate>()) {
            if (const engine::Transform* lanes = object->GetChild(2)) AddCurves(*lanes, object, true, curves);
        } else if (const StartGate* start = root.GetComponentInChildren<StartGate>()) {
            for (int lane = 0; lane < 2; ++lane) {
                if (const GameObject* connector = start->StartConnector(lane)) starts.push_back(connector->transform().position());
            }
        }
    }
    if (starts.size() < 2) {
        breakPoint = starts.empty() ? placed.position() : starts.front();
        return false;
    }
    std::vector<bool> taken(curves.size(), false);
    bool joined = true;
    for (const Vector3& start : starts) {
        Vector3 at = start;
        const engine::Transform* owner = nullptr;
        bool arrived = false;
        for (std::size_t step = 0; step <= curves.size() && !arrived; ++step) {
            std::size_t next = curves.size();
            int end = 0;
            for (std::size_t c = 0; c < curves.size() && next == curves.size(); ++c) {
                if (taken[c] || curves[c].owner == owner) continue;
                for (int e = 0; e < 2; ++e) {
                    if (Vector3::Distance(curves[c].ends[e], at) < kJoint) {
                        next = c;
                        end = e;
                        break;
                    }
                }
            }
            if (next == curves.size()) break;
            taken[next] = true;
            arrived = curves[next].finish;
            owner = curves[next].owner;
            at = curves[next].ends[1 - end];
        }
        if (!arrived && joined) breakPoint = at;
        joined = joined && arrived;
    }
    return joined;
}

void TrackJoin::Update() {
    GridBuild* grid = GetComponent<GridBuild>();
    const engine::Transform* placed = grid ? grid->PlacedObjects() : nullptr;
    if (!placed) return;
    if (placed->childCount() != checkedCount_) {
        checkedCount_ = placed->childCount();
        joined = Walk(*placed, breakPoint);
    }
    Show();
}

void TrackJoin::Show() {
    if (engine::ui::Button* button = startButton.Get()) button->interactable = joined;
    if (GameObject* text = hint.Get(); text && text->activeSelf() == joined) text->SetActive(!joined);
    GameObject* pin = marker.Get();
    if (!pin) return;
    const GameObject* controls = shownWith.Get();
    const bool show = !joined && (!controls || controls->activeInHierarchy());
    if (pin->activeSelf() != show) pin->SetActive(show);
    if (!show) return;
    // A slow bob draws the eye to it.
    const float bob = kMarkerBob * std::sin(static_cast<float>(engine::Time::time()) * 3.0f);
    pin->transform().SetPosition(breakPoint + Vector3(0.0f, kMarkerHeight + bob, 0.0f));
}
