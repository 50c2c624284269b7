#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Transform;
}
namespace engine::ui {
class Button;
}

// Whether the placed pieces join the start gate to the finish gate in both lanes, connector
// on connector, as the cars will drive them. Until they do, the race start stays disabled
// with its hint showing, and a marker stands where the track breaks off: on the last
// connector that leads nowhere. Sits on the grid object (its second child holds the placed
// pieces and gates).
class TrackJoin : public engine::Component {
public:
    // The race start button: interactable only while the track joins.
    engine::Ref<engine::ui::Button> startButton;
    // The hint beside it ("Join the start to the finish"), shown while the track does not join.
    engine::Ref<engine::GameObject> hint;
    // The break marker, moved to the break and shown while the track does not join and the
    // build controls show.
    engine::Ref<engine::GameObject> marker;
    // The build controls: the marker shows only with them (not in the race).
    engine::Ref<engine::GameObject> shownWith;

    // The last check: both lanes join, and where the first lane that does not breaks off.
    bool joined = false;
    engine::Vector3 breakPoint;

    void Update() override;

    // Walks both lanes from the start gate's connectors over the pieces under placed, each
    // step onto a curve of another piece whose connector lies on the one it stands on.
    // True when both reach a curve of the finish gate; otherwise breakPoint is the connector
    // where the first lane that does not ends.
    static bool Walk(const engine::Transform& placed, engine::Vector3& breakPoint);

private:
    void Show();
    // Placed objects counted at the last check; the track is checked again when it changes.
    std::size_t checkedCount_ = static_cast<std::size_t>(-1);
};
