// The room client's handlers in the online game scene, fed payloads as the server sends them.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "game/build/grid_build.h"
#include "game/online/network_client.h"
#include "game/online/online_control.h"
#include "game/race/start_point.h"
#include "game/shell/game_utils.h"
#include "game/ui/message_panel.h"
#include "tests/game/scenes/app_scenes_fixture.h"

using engine::GameObject;
using nlohmann::ordered_json;
using Project::Networking::NetworkClient;

namespace {

class RoomHandlersTest : public AppScenesTest {
protected:
    RoomHandlersTest() : AppScenesTest("room-handlers") {}

    void SetUp() override {
        AppScenesTest::SetUp();
        // A room client that is not connected: the test hands it the events.
        auto& client = GameObject::Create("NetworkClient").AddComponent<NetworkClient>();
        client.autoConnect = false;
        client.loadMenuOnStart = false;
        client.sizeGrid = engine::Vector2(6.0f, 1.0f);
        client_ = &client;
        Frames();
        Open(GameUtils::GameOnlineIndex);
    }

    void Handle(const std::string& event, const ordered_json& payload = nullptr) {
        client_->HandleForTest(event, payload.is_null() ? ordered_json::array() : ordered_json::array({payload}));
        Frames();
    }

    void Gate(const std::string& name, const ordered_json& id, float x) {
        Handle("spawnObject", {{"name", name}, {"id", id}, {"userid", "server"}, {"position", {{"x", x}, {"y", 0}, {"z", -0.3}}}, {"rotationy", 180}});
    }

    void StartGame(const ordered_json& isplayer) {
        Handle("startGame", {{"isplayer", isplayer}, {"carcolor0", "FF0000"}, {"carcolor1", "00FF00"}});
    }

    static std::size_t Placed() { return GridBuild::Instance->PlacedObjects()->childCount(); }

    engine::Ref<NetworkClient> client_;
};

TEST_F(RoomHandlersTest, TheRoomsGridSizeBuildsTheGrid) {
    EXPECT_EQ(GridBuild::Instance->WidthCells(), 6);
    EXPECT_EQ(GridBuild::Instance->LevelsChosen(), 1);
}

// "isplayer" and the player's car it names.
class PlayerIndexTest : public RoomHandlersTest, public ::testing::WithParamInterface<std::pair<float, int>> {};

TEST_P(PlayerIndexTest, ThePlayersCarIsTheClampedTruncatedIndex) {
    Gate("StartGate", "a", -0.3f);
    StartGame(GetParam().first);
    ASSERT_NE(StartPoint::Instance.Get(), nullptr);
    EXPECT_EQ(StartPoint::Instance->playerId, GetParam().second);
    ASSERT_NE(StartPoint::Instance->GetPlayers(0), nullptr);
    ASSERT_NE(StartPoint::Instance->GetPlayers(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Indices, PlayerIndexTest,
                         ::testing::Values(std::pair<float, int>{1.7f, 1}, std::pair<float, int>{-3.0f, 0}, std::pair<float, int>{0.4f, 0},
                                           std::pair<float, int>{1.0f, 1}));

TEST_F(RoomHandlersTest, AStartBeforeTheStartGateMakesNoCars) {
    StartGame(0);
    EXPECT_EQ(StartPoint::Instance.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("Car"), nullptr);
}

TEST_F(RoomHandlersTest, ARepeatedSpawnPlacesOneObjectAndANumberIdIsItsDigits) {
    Gate("StartGate", 7, -0.3f);
    Gate("StartGate", "7", -0.3f);
    EXPECT_EQ(Placed(), 1u);
    ASSERT_EQ(client_->serverObjects.count("7"), 1u);
    const ordered_json piece = {{"name", "Straight"}, {"id", "p1"}, {"userid", "x"}, {"position", {{"x", 0.1}, {"y", 0.02}, {"z", 0.1}}},
                                {"rotation", {{"x", 0}, {"y", 90}, {"z", 0}}}};
    Handle("serverSpawn", piece);
    Handle("serverSpawn", piece);
    EXPECT_EQ(Placed(), 2u);
    // An unknown name, or a member missing, places nothing.
    ordered_json unknown = piece;
    unknown["name"] = "NoSuchPiece";
    unknown["id"] = "p2";
    Handle("serverSpawn", unknown);
    ordered_json noUser = piece;
    noUser.erase("userid");
    noUser["id"] = "p3";
    Handle("serverSpawn", noUser);
    EXPECT_EQ(Placed(), 2u);
    // Taking an object back: an unknown id changes nothing, a known one goes at once.
    Handle("serverUnSpawn", {{"id", "nobody"}});
    EXPECT_EQ(client_->serverObjects.size(), 2u);
    Handle("serverUnSpawn", {{"id", "p1"}});
    EXPECT_EQ(client_->serverObjects.count("p1"), 0u);
    EXPECT_EQ(Placed(), 1u);
}

TEST_F(RoomHandlersTest, StackBonusPlacesOneStackPerPosition) {
    engine::Transform* stacks = GridBuild::Instance->StackContainer();
    Handle("stackBonus", {{"stackposititon", ordered_json::array()}});
    EXPECT_EQ(stacks->childCount(), 0u);
    Handle("stackBonus", {{"stackposititon", {{{"x", -0.05}, {"y", -0.04}, {"z", -0.05}}, {{"x", 0.05}, {"y", -0.04}, {"z", 0.05}}}}});
    EXPECT_EQ(stacks->childCount(), 2u);
}

// The server lost its rooms (its store went away or came back empty): the game says so in
// words, and the room is over for this client.
TEST_F(RoomHandlersTest, ALostRoomIsToldInWords) {
    Handle("joinGame", {{"sizexz", 6}, {"sizey", 1}});
    ASSERT_TRUE(client_->InRoom());
    Handle("roomLost");
    EXPECT_FALSE(client_->InRoom());
    GameObject* layer = GameObject::Find("Messages");
    ASSERT_NE(layer, nullptr);
    auto panels = layer->GetComponentsInChildren<MessagePanel>();
    ASSERT_FALSE(panels.empty());
    ASSERT_NE(panels.back()->messageText, nullptr);
    EXPECT_EQ(panels.back()->messageText->text, Project::Game::OnlineControl::kServerLostRooms);
}

}  // namespace
