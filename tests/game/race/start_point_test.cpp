#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/build/set_line_track.h"
#include "engine/audio/audio_source.h"
#include "race_fixture.h"

using engine::Color;
using engine::Vector3;

namespace race_test {
namespace {

Color Paint(const CarAI* car) {
    auto* body = car->transform().Find("Body")->gameObject().GetComponent<engine::MeshRenderer>();
    return body->materials().front()->color;
}

TEST_F(RaceTest, NewGamePlacesBothCarsAndPaintsARandomOneInThePlayersColour) {
    app_->SetCurrentColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        engine::Random::InitState(seed);
        StartPoint& start = Gate({static_cast<float>(seed), 0.0f, 0.0f});
        start.SpawnRandomPlayer();
        seen.insert(start.playerId);
        for (int i = 0; i < 2; ++i) {
            CarAI* car = start.GetPlayers(i);
            ASSERT_NE(car, nullptr);
            EXPECT_EQ(car->transform().position(), start.Slot(i)->position());
            EXPECT_TRUE(car->IsStop());
            EXPECT_EQ(car->isPlayer, i == start.playerId);
            EXPECT_EQ(Paint(car), i == start.playerId ? app_->CurrentColor() : Color::white());
        }
        EXPECT_EQ(start.GetPlayer(), start.GetPlayers(start.playerId));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

TEST_F(RaceTest, SavesAndRecordsChooseThePlayerAndOnlySavesRegisterTheStartConnectors) {
    engine::GameObject& container = engine::GameObject::Create("Placed");
    SetLineTrack& path = container.AddComponent<SetLineTrack>();

    StartPoint& saved = Gate();
    saved.SpawnPlayerById(1);
    EXPECT_EQ(saved.GetPlayer(), saved.GetPlayers(1));
    ASSERT_EQ(path.lineTransform.size(), 2u);
    EXPECT_EQ(path.lineTransform[0].Get(), saved.StartConnector(0));
    EXPECT_EQ(path.lineTransform[1].Get(), saved.StartConnector(1));

    StartPoint& replay = Gate({2.0f, 0.0f, 0.0f});
    replay.SpawnHasIdPlayer(0);
    EXPECT_EQ(replay.GetPlayer(), replay.GetPlayers(0));
    EXPECT_EQ(path.lineTransform.size(), 2u);
}

TEST_F(RaceTest, OnlineStartPaintsBothCarsFromTheRoomAndNamesThem) {
    StartPoint& start = Gate();
    start.SetCarOnline(1, {"00FF00", "not a colour"});
    EXPECT_EQ(start.playerId, 1);
    EXPECT_EQ(start.GetPlayer(), start.GetPlayers(1));
    EXPECT_EQ(Paint(start.GetPlayers(0)), Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(Paint(start.GetPlayers(1)), Color::white());
    const auto label = [](CarAI* car) {
        return car->canvasUI->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()->text;
    };
    EXPECT_EQ(label(start.GetPlayers(0)), "Other");
    EXPECT_EQ(label(start.GetPlayers(1)), "You");
}

TEST_F(RaceTest, LanesGoToTheirCarsAndStartRaceSetsBothOff) {
    StartPoint& start = GateWithCars(0);
    const auto lane0 = StraightLane(-0.025f, 0.0f, 5);
    const auto lane1 = StraightLane(0.025f, 0.0f, 7);
    start.SetLineTargetPlayer(0, lane0);
    start.SetLineTargetPlayer(1, lane1);
    EXPECT_EQ(start.GetPlayers(0)->listTarget, lane0);
    EXPECT_EQ(start.GetPlayers(1)->listTarget, lane1);

    start.StartRace();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(start.GetPlayers(i)->IsStop());
        EXPECT_TRUE(start.GetPlayers(i)->EngineSound()->isPlaying());
    }
}

TEST_F(RaceTest, ReRacePutsEachCarOnItsOwnSlot) {
    StartPoint& start = GateWithCars(1);
    for (int i = 0; i < 2; ++i) {
        CarAI* car = start.GetPlayers(i);
        car->transform().SetPosition({0.7f, 0.3f, 0.9f});
        car->transform().SetEulerAngles({0.0f, 120.0f, 0.0f});
        car->rb->SetVelocity({0.1f, -0.2f, 0.3f});
        car->rb->SetAngularVelocity({1.0f, 0.0f, 0.0f});
        start.ReRace(*car);
        EXPECT_EQ(car->transform().position(), start.Slot(i)->position());
        EXPECT_TRUE(engine::Quaternion::Approx(car->transform().rotation(), start.Slot(i)->rotation()));
        EXPECT_EQ(car->rb->velocity(), Vector3::zero());
        EXPECT_EQ(car->rb->angularVelocity(), Vector3::zero());
        EXPECT_FALSE(car->IsStop());
    }
}

}  // namespace
}  // namespace race_test
