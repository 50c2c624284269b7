#include "game/race/start_point.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/race/car_ai.h"
#include "game/race/car_materials.h"
#include "game/shell/game_manager.h"

using engine::Vector3;

void StartPoint::Awake() {
    StartGate::Awake();
    Instance = this;
    engine::Provider<RaceCars>::Set(*this, *this);
}

engine::Transform* StartPoint::Slot(int index) const {
    return index < 0 || index > 1 ? nullptr : transform().GetChild(static_cast<std::size_t>(index));
}

void StartPoint::CreateCars() {
    if (!playerObject) return;
    for (int i = 0; i < 2; ++i) {
        const engine::Transform* slot = Slot(i);
        const Vector3 position = slot ? slot->position() : transform().position();
        const engine::Quaternion rotation = slot ? slot->rotation() : transform().rotation();
        player[static_cast<std::size_t>(i)] = &engine::Instantiate(*playerObject, nullptr, position, rotation);
    }
}

void StartPoint::MarkPlayer(int id) {
    playerId = id;
    if (CarAI* car = GetPlayers(id)) car->isPlayer = true;
}

void StartPoint::SpawnRandomPlayer() { SpawnPlayerById(engine::Random::Range(0, 2)); }

void StartPoint::SpawnPlayerById(int id) {
    SpawnHasIdPlayer(id);
    AddLineTrack();
}

void StartPoint::SpawnHasIdPlayer(int id) {
    CreateCars();
    MarkPlayer(id);
    if (GameManager* app = GameManager::Instance.Get()) SetPlayerColor(id, app->CurrentColor());
}

void StartPoint::SetCarOnline(int index, const std::vector<std::string>& colorstrings) {
    CreateCars();
    MarkPlayer(index);
    for (int i = 0; i < 2; ++i) {
        if (static_cast<std::size_t>(i) >= colorstrings.size()) continue;
        engine::Color color;
        // A colour that does not parse leaves the car in the template's paint.
        if (!engine::Color::TryParseHtmlString("#" + colorstrings[static_cast<std::size_t>(i)], color)) continue;
        SetPlayerColor(i, engine::Color(color.r, color.g, color.b, 1.0f));
    }
    for (int i = 0; i < 2; ++i) {
        if (CarAI* car = GetPlayers(i)) car->SetPlayerName();
    }
    AddLineTrack();
}

void StartPoint::SetPlayerColor(int index, const engine::Color& color) {
    engine::GameObject* car = index < 0 || index > 1 ? nullptr : player[static_cast<std::size_t>(index)].Get();
    if (!car) return;
    if (auto* paint = car->GetComponent<CarMaterials>()) paint->SetColor(color);
}

void StartPoint::SetLineTargetPlayer(int value, const std::vector<Vector3>& line) {
    StartGate::SetLineTargetPlayer(value, line);
    if (CarAI* car = GetPlayers(value)) car->listTarget = line;
}

void StartPoint::StartRace() {
    // The race is a function of the track alone: however long the cars stood on the gate and
    // however the track came to be (built here, by the other player of a room, or loaded from
    // a record), both start from their slots at rest in a simulation made anew.
    // What the cars touch is told anew from the first step on (the gate, a stack by a slot),
    // so a car that stood on a stack for a while and one just placed there race alike.
    for (int i = 0; i < 2; ++i) {
        if (CarAI* car = GetPlayers(i)) {
            PlaceOnSlot(i, *car);
            car->otherCollision.clear();
        }
    }
    engine::Physics::Restart();
    for (int i = 0; i < 2; ++i) {
        if (CarAI* car = GetPlayers(i)) car->SetIsStop(false);
    }
    for (int i = 0; i < 2; ++i) {
        if (CarAI* car = GetPlayers(i)) car->ActiveParticleAudio();
    }
}

void StartPoint::SetStackSpeed(int index, float speed) {
    if (CarAI* car = GetPlayers(index)) car->stackSpeed = speed;
}

void StartPoint::PlaceOnSlot(int index, CarAI& car) const {
    if (const engine::Transform* slot = Slot(index)) {
        car.transform().SetPositionAndRotation(slot->position(), slot->rotation());
    }
    if (engine::Rigidbody* body = car.rb.Get()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
}

void StartPoint::ReRace(CarAI& car) {
    for (int i = 0; i < 2; ++i) {
        if (player[static_cast<std::size_t>(i)].Get() != &car.gameObject()) continue;
        PlaceOnSlot(i, car);
        car.SetIsStop(false);
        return;
    }
}

CarAI* StartPoint::GetPlayer() const {
    for (const auto& car : player) {
        CarAI* driver = car ? car->GetComponent<CarAI>() : nullptr;
        if (driver && driver->isPlayer) return driver;
    }
    return nullptr;
}

CarAI* StartPoint::GetPlayers(int value) const {
    if (value < 0 || value > 1) return nullptr;
    engine::GameObject* car = player[static_cast<std::size_t>(value)].Get();
    return car ? car->GetComponent<CarAI>() : nullptr;
}
