#include "game/scenes/start_join.h"

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/build/track_join.h"
#include "game/ui/scene_widgets.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace scene_widgets;

namespace start_join {

namespace {

// The marker's colour: the warm orange of the game's go-ahead, bright on grey road and green
// ground alike.
constexpr Color kMarker{1.0f, 0.45f, 0.05f, 1.0f};

}  // namespace

void Add(GameObject& gridObject, engine::ui::Button& startButton, GameObject& buildControls) {
    auto& join = gridObject.AddComponent<TrackJoin>();
    join.startButton = &startButton;
    join.shownWith = &buildControls;

    // The hint on a dark strip right above the button: it moves and hides with it.
    GameObject& hint = Placed(startButton.gameObject(), "JoinHint", {{0.5f, 1.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {760.0f, 76.0f}});
    Panel(hint, Color(0.04f, 0.09f, 0.18f, 0.72f), 24.0f).raycastTarget = false;
    Label(hint, "Text", kHint, 40, Color::white(), engine::ui::TextAnchor::MiddleCenter, true);
    join.hint = &hint;

    // The marker: a standing post with a wider head, over the connector that leads nowhere.
    GameObject& marker = GameObject::Create("BreakMarker");
    auto look = std::make_shared<engine::Material>("BreakMarker", kMarker);
    look->lit = false;
    GameObject& post = GameObject::Create("Post", &marker.transform());
    post.transform().SetLocalScale(Vector3(0.012f, 0.09f, 0.012f));
    post.AddComponent<engine::MeshRenderer>(engine::primitives::Cube(), look).castShadows = false;
    GameObject& head = GameObject::Create("Head", &marker.transform());
    head.transform().SetLocalPosition(Vector3(0.0f, 0.055f, 0.0f));
    head.transform().SetLocalScale(Vector3(0.035f, 0.035f, 0.035f));
    head.transform().SetLocalEulerAngles(Vector3(45.0f, 0.0f, 45.0f));
    head.AddComponent<engine::MeshRenderer>(engine::primitives::Cube(), look).castShadows = false;
    marker.SetActive(false);
    join.marker = &marker;
}

}  // namespace start_join
