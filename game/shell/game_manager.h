#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class LoadOtherScene;

// The app state that lives across scene loads: the chosen grid size and its limits, the car
// colour, and what the menu hands to the game scene (a track save or a record to open).
class GameManager : public engine::Component {
public:
    // The live app state; the most recently created one.
    static inline engine::Ref<GameManager> Instance;

    // Largest grid width the start menu accepts.
    int maxSizeXZ = 20;
    // Largest number of levels the start menu accepts.
    int maxSizeY = 3;
    // Chosen grid width in cells ("current_xz").
    int currentXZ = 4;
    // Chosen number of levels ("current_y").
    int currentY = 1;
    // The player's car colour ("color_r", "color_g", "color_b"; alpha never stored).
    engine::Color currentColor{1.0f, 0.0f, 0.0f, 1.0f};
    // Names of the record files.
    std::vector<std::string> saverecordID;
    // The record file chosen for replay.
    std::optional<std::string> currentRecordId;
    // The track save chosen in the save list, for the game scene to open; null when none.
    nlohmann::ordered_json saveDict;
    // The scene loader that opens the game scene.
    engine::Ref<LoadOtherScene> loadGameScene;

    // Deletes a record's files; the record store installs it.
    static inline std::function<void(const std::string& name)> deleteRecordFiles;

    int MaxSizeXZ() const { return maxSizeXZ; }
    int MaxSizeY() const { return maxSizeY; }
    int CurrentXZ() const { return currentXZ; }
    void SetCurrentXZ(int value) { currentXZ = value; }
    int CurrentY() const { return currentY; }
    void SetCurrentY(int value) { currentY = value; }
    const engine::Color& CurrentColor() const { return currentColor; }
    // Sets all four components and stores r, g and b.
    void SetCurrentColor(const engine::Color& color);
    const std::vector<std::string>& SaveRecordID() const { return saverecordID; }
    void SetSaveRecordID(std::vector<std::string> names) { saverecordID = std::move(names); }

    void Awake() override;

    // Takes over the stored colour when all three channels exist, else red.
    void LoadCurrentColor();
    // Takes over the stored width and height where they exist.
    void LoadCurrentValueSize();
    // Forgets a record: its name here, then its files.
    void RemoveRecord(const std::string& name);
    // Deletes the player's stored size and colour; the fields keep their values.
    void ClearUser();
    // Opens the game scene through the scene loader.
    void LoadGameScene();
};
