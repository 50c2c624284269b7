#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
}

// The save list as cards standing around a centre in 3D: each card turned by its save's
// viewing angle, its face pushed out along its own forward axis by the viewing distance.
class ContentSaveRaceTrack : public engine::Component {
public:
    // Stored-setting key of the collection; set to GameUtils::SaveTrack when the scene starts.
    std::string saveKey = "saveTrack";
    // Parent of the cards; the centre they stand around.
    engine::Ref<engine::GameObject> area;
    // The SaveContentUI card template; its first child carries a world-space canvas.
    const engine::Prefab* saveUI = nullptr;

    void Start() override;

    // "x,y,z", optionally in "(" and ")". Throws std::invalid_argument or std::out_of_range
    // like GameFloat::GetVector3Float.
    static engine::Vector3 StringToVector3(std::string_view sVector);
};
