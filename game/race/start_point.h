#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/math/color.h"
#include "game/build/gates.h"
#include "game/race/race_cars.h"

class CarAI;

// The start gate: creates the two cars on its start slots (first and second child), picks
// the player's car and paints it, hands each car its lane, starts the race and puts a car
// that fell off back on its own slot.
class StartPoint : public StartGate, public RaceCars {
public:
    static inline engine::Ref<StartPoint> Instance;

    // The car template.
    const engine::Prefab* playerObject = nullptr;
    // Car 0 and car 1.
    std::array<engine::Ref<engine::GameObject>, 2> player;
    // Index (0 or 1) of the player's car.
    int playerId = 0;

    void Awake() override;

    // New offline game: both cars, a random one of them the player's in the player's colour,
    // then the start connectors.
    void SpawnRandomPlayer() override;
    // A loaded track save: as a new game with the saved player index.
    void SpawnPlayerById(int id);
    // A record replay: as SpawnPlayerById; the record brings both lanes itself.
    void SpawnHasIdPlayer(int id);
    // Online start: the room names the player's index and both colours as RRGGBB texts.
    void SetCarOnline(int index, const std::vector<std::string>& colorstrings);

    // Paints car index (CarMaterials).
    void SetPlayerColor(int index, const engine::Color& color);
    // Car value receives line as its lane.
    void SetLineTargetPlayer(int value, const std::vector<engine::Vector3>& line) override;
    // Both cars drive off from their slots: car 0 first, then car 1.
    void StartRace();
    void SetStackSpeed(int index, float speed) override;
    void ReRace(CarAI& car) override;

    // The player's car (the first car marked as the player's), or null.
    CarAI* GetPlayer() const;
    // Car value, or null.
    CarAI* GetPlayers(int value) const;

    // Start slot index (first or second child), or null.
    engine::Transform* Slot(int index) const;

private:
    // Puts car index on its start slot at rest.
    void PlaceOnSlot(int index, CarAI& car) const;
    void CreateCars();
    void MarkPlayer(int id);
};
