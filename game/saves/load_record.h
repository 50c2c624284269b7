#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}

// One template of the replay's catalogue and the object id its copies carry.
struct ReplayTemplate {
    std::int32_t id = 0;
    const engine::Prefab* prefab = nullptr;
};

// The replay loader: when the replay scene starts it brings back the chosen record's objects
// under its own object, scales the ground plane to the grid, creates both cars on their
// recorded lanes with the player's car at the recorded index, starts the race and opens the
// pause menu. A record whose files are missing shows the message panel instead.
class LoadRecord : public engine::Component {
public:
    static inline engine::Ref<LoadRecord> Instance;

    // The ground plane under the grid.
    engine::Ref<engine::GameObject> plane;
    // The view camera: it keeps its heading and moves along it so that the whole grid shows.
    engine::Ref<engine::GameObject> viewCamera;
    // The replay's catalogue; the first entry with an object's id re-creates it.
    std::vector<ReplayTemplate> objectid;
    // Shown instead of the race when the record cannot be played; its message goes to
    // textUnplayable.
    engine::Ref<engine::GameObject> panelUnplayable;
    engine::Ref<engine::ui::Text> textUnplayable;
    // Hidden when the record cannot be played (the race display and the replay controls).
    std::vector<engine::Ref<engine::GameObject>> playInterface;
    // The record was brought back and its race started.
    bool playable = false;

    void Awake() override;
    void Start() override;

    // The template whose object id is id, or null.
    const engine::Prefab* FindObjectID(std::int32_t id) const;
    // Points (x[i], y[i], z[i]); as many as the shortest of the three arrays holds.
    static std::vector<engine::Vector3> ReturnlineTrack(const std::vector<float>& x, const std::vector<float>& y,
                                                        const std::vector<float>& z);

private:
    void ShowUnplayable(const std::string& why);
};
