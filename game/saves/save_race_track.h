#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector3.h"
#include "game/saves/game_object_data.h"

namespace engine {
class GameObject;
}

// One entry of the save catalogue: a template a save can re-create and the IdGameObject id
// its objects carry.
struct SaveTemplate {
    std::int32_t id = 0;
    const engine::Prefab* prefab = nullptr;
};

// One object entry of a document's "track" or "stack": its id and its six transform numbers
// (position, then Euler angles in degrees).
struct SaveEntry {
    std::int32_t id = 0;
    std::array<float, 6> t{};
};

// Everything LoadGame needs from a document, read and checked before the scene is touched.
struct SavePlan {
    std::string id;
    engine::Vector3 rot;
    float distance = 0.0f;
    int sizexz = 0;
    int sizey = 0;
    int playerid = 0;
    std::optional<std::array<int, 3>> inventory;
    int randomLength = 0;
    int removeLength = 0;
    std::vector<SaveEntry> track;
    std::vector<SaveEntry> stack;
};

// Who a save is: its id, and the viewing angle and distance of its card in the save list.
struct SaveIdentity {
    std::string id;
    engine::Vector3 rot;
    float distance = 0.0f;
};

// The track save document: writes the current track into the stored collection ("saveTrack")
// and rebuilds a track from a document. One per game scene.
class SaveRaceTrack : public engine::Component {
public:
    static inline engine::Ref<SaveRaceTrack> instance;

    // Stored-setting key of the collection; reset to GameUtils::SaveTrack at scene start.
    std::string saveKey = "saveTrack";
    // The game scene's interface root, hidden while the picture is taken.
    engine::Ref<engine::GameObject> canvasUI;
    // The save catalogue; the first entry with an id re-creates that id's objects.
    std::vector<SaveTemplate> objGameIds;
    // The speed-boost stack template, for the stacks of a save.
    const engine::Prefab* stackObj = nullptr;

    const std::string& saveId() const { return saveId_; }
    void setSaveId(std::string value) { saveId_ = std::move(value); }
    const engine::Vector3& saveRot() const { return saveRot_; }
    void setSaveRot(const engine::Vector3& value) { saveRot_ = value; }
    float saveDistance() const { return saveDistance_; }
    void setSaveDistance(float value) { saveDistance_ = value; }

    void Awake() override;
    void Start() override;

    // A new save identity: id from the local time to the second, a random viewing angle and
    // distance for the save list's card.
    void NewSave();
    // A new identity: the id from the local time to the second ("-2", "-3" appended while the
    // collection under `key` or `issued` has it), a random viewing angle and distance.
    static SaveIdentity NewIdentity(const std::string& key, const std::set<std::string>& issued = {});
    // Writes the current track with its picture and stores it once the picture is taken
    // (at once when there is no picture to take). The save button.
    void SaveGame();
    // The document of the current track, without picture: what SaveGame stores.
    nlohmann::ordered_json BuildDocument();
    // Stores the document under saveId: in place over a member of that id, otherwise last.
    void Save(const nlohmann::ordered_json& saveDict);
    // Rebuilds the scene from a document. False, with a log line and nothing changed, when
    // the document lacks what the track needs; the caller then starts a new game.
    bool LoadGame(const nlohmann::ordered_json& saveDict);

    // Reads a document as LoadGame does, without touching any scene; the first missing or
    // unusable member otherwise.
    static std::optional<std::string> ReadPlan(const nlohmann::ordered_json& saveDict, SavePlan& plan);

    // "x,y,z" with the save's number text.
    static std::string TransformText(const GameObjectData& data);
    // {"id": ..., "transform": "px,py,pz,rx,ry,rz"}
    static nlohmann::ordered_json ObjectEntry(const GameObjectData& data);
    // Every piece of text split at ",", parsed as floats; empty when a piece is not a
    // number or fewer than `count` pieces are there.
    static std::optional<std::vector<float>> ParseFloats(const std::string& text, std::size_t count);

    // Saves whose picture is still being taken.
    int pendingSaves() const { return pendingSaves_; }

private:
    std::string saveId_;
    engine::Vector3 saveRot_;
    float saveDistance_ = 0.0f;
    int pendingSaves_ = 0;
    // The ids NewSave handed out, so that two saves in one second stay apart even before
    // the first is stored.
    std::set<std::string> issuedIds_;
};
