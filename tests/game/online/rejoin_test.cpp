// A connection that drops in a room, cut by a TCP relay between the game and the real game
// server: the room waits for the player, who takes the seat back, or closes after the wait.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/math/vector3.h"
#include "engine/ui/text.h"
#include "game/build/grid_build.h"
#include "game/build/item_build.h"
#include "game/online/network_client.h"
#include "game/online/online_control.h"
#include "game/race/control_game_ui.h"
#include "tests/game/online/room_fixture.h"

using engine::GameObject;
using engine::Vector3;
using Project::Game::OnlineControl;
using Project::Networking::NetworkClient;

namespace {

class RejoinTest : public RoomTest {
protected:
    explicit RejoinTest(nlohmann::json overrides = {{"turnSeconds", 60}}) : RoomTest(std::move(overrides)) {}

    void SetUp() override {
        RoomTest::SetUp();
        relay_ = std::make_unique<TcpRelay>(server_->port());
    }

    static bool ResultsShown() {
        ControlGameUI* race = ControlGameUI::Instance.Get();
        engine::GameObject* results = race ? race->Panel(2) : nullptr;
        return results && results->activeInHierarchy();
    }

    // The other player places a piece on a grid cell (relative to the grid) and passes.
    void OtherPlacesAndPasses(const Vector3& offset) {
        const Vector3 cell = GridBuild::Instance->GetNearestPointOnGrid(GridBuild::Instance->transform().position() + offset);
        other_->client().Emit("spawnObject", {{"name", "Straight"}, {"position", {{"x", cell.x}, {"y", cell.y}, {"z", cell.z}}},
                                              {"rotation", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"userid", ""}});
        other_->client().Emit("disableControl");
        other_->client().Emit("activeOtherControl");
    }
};

// The game's connection is reset during the other player's turn and again during the race:
// the room waits, the game takes its seat back and sees what was placed meanwhile, its turn
// banner shows whose turn it is, it plays its turn, and the race runs to its results.
TEST_F(RejoinTest, AConnectionResetMidTurnAndMidRaceLeavesTheRoomGoingOn) {
    JoinAsSecond();
    GridBuild& grid = *GridBuild::Instance.Get();
    OnlineControl& control = *OnlineControl::instance.Get();
    engine::ui::Text& waiting = Part<engine::ui::Text>("WaitingText");
    const std::size_t before = grid.PlacedObjects()->childCount();

    ASSERT_EQ(relay_->Cut(1500), 1);
    ASSERT_TRUE(Until([&] { return other_->Count("playerAway") == 1; })) << "the server did not keep the seat";
    EXPECT_EQ(other_->Last("playerAway").value("seconds", 0), 30);
    ASSERT_TRUE(Until([] { return NetworkClient::instance->Rejoining(); }));
    EXPECT_EQ(waiting.text, "Reconnecting...");
    // The other player places a piece and passes the turn while the game is away.
    OtherPlacesAndPasses(Vector3(-0.2f, 0.0f, -0.2f));
    other_->client().Emit("sendMessage", {{"from", ""}, {"text", "still there?"}});

    ASSERT_TRUE(Until([&] { return other_->Count("playerBack") == 1; }, 15)) << "the game did not take its seat back";
    ASSERT_TRUE(Until([&] { return grid.PlacedObjects()->childCount() == before + 1 && control.activeCd(); }));
    EXPECT_EQ(waiting.text, OnlineControl::kOwnTurn);
    EXPECT_EQ(Popup(), "");
    GameObject& chat = Named("ContentChat");
    ASSERT_TRUE(Until([&] { return chat.transform().childCount() >= 2u; })) << "the chat line kept for the game did not come";

    // The game's own turn goes to the room as before the drop.
    const int spawnsBefore = other_->Count("serverSpawn");
    Tap("ItemSlot0");
    ASSERT_TRUE(ItemBuild::Instance->isBuild());
    ItemBuild::Instance->MoveToNewPosition(Vector3(0.1f, 0.0f, 0.1f));
    Frames(30);
    Tap("BtnApply");
    ASSERT_TRUE(Until([&] { return other_->Count("serverSpawn") == spawnsBefore + 1; })) << "the game's piece did not reach the room";
    ASSERT_TRUE(Until([&] { return grid.PlacedObjects()->childCount() == before + 2; }));
    EXPECT_EQ(waiting.text, OnlineControl::kWaitingTurn);

    // Both ready: the race starts, and the game's connection is reset during it.
    Tap("ToggleReady");
    other_->client().Emit("isReady");
    ASSERT_TRUE(Until([] { return ControlGameUI::Instance.Get() && ControlGameUI::Instance->isStart; })) << "the race did not start";
    Frames(20);
    ASSERT_FALSE(ResultsShown()) << "the race ended before the drop";
    ASSERT_EQ(relay_->Cut(1000), 1);
    ASSERT_TRUE(Until([&] { return other_->Count("playerAway") == 2; }));
    ASSERT_TRUE(Until([] { return ResultsShown(); }, 60)) << "the race did not reach its results";
    ASSERT_TRUE(Until([&] { return other_->Count("playerBack") == 2; }, 15));
    EXPECT_TRUE(ControlGameUI::Instance->isStart);
    EXPECT_EQ(Popup(), "");
}

// Seats wait 2 s here (the game server's REJOIN_SECONDS; 30 s in play) and the relay keeps the
// dropped player out for 3 s, so the wait runs out.
class RejoinLimitTest : public RejoinTest {
protected:
    RejoinLimitTest() : RejoinTest({{"turnSeconds", 60}, {"rejoinSeconds", 2}}) {}
};

// The other player's connection drops and does not come back: the game counts the wait down,
// then says the room has closed, and nothing else beside it.
TEST_F(RejoinLimitTest, ThePlayerWhoStaysSeesTheWaitAndThenTheRoomClose) {
    otherThroughRelay_ = true;
    JoinAsSecond();
    engine::ui::Text& waiting = Part<engine::ui::Text>("WaitingText");
    ASSERT_EQ(relay_->Cut(3000), 1);
    ASSERT_TRUE(Until([&] { return waiting.text == OnlineControl::OtherAwayText(2.0f); })) << waiting.text;
    ASSERT_TRUE(Until([&] { return waiting.text == OnlineControl::OtherAwayText(1.0f); })) << waiting.text;
    EXPECT_EQ(OnlineControl::OtherAwayText(1.5f), "The other player's connection dropped: waiting 1s");
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kOtherNotBack; }));
    EXPECT_EQ(std::string(OnlineControl::kOtherNotBack), "The other player did not come back: the room has closed");
    EXPECT_FALSE(waiting.gameObject().activeSelf()) << waiting.text;
    Tap("BtnClose");
    ASSERT_TRUE(Until([&] { return ActiveScene() == GameUtils::MenuIndex; }));
}

// The game's connection drops for longer than the seat waits: its rejoin is refused and the
// player reads that the room has closed, with no reconnecting text beside it.
TEST_F(RejoinLimitTest, ThePlayerWhoComesBackTooLateReadsThatTheRoomHasClosed) {
    JoinAsSecond();
    engine::ui::Text& waiting = Part<engine::ui::Text>("WaitingText");
    ASSERT_EQ(relay_->Cut(3000), 1);
    ASSERT_TRUE(Until([&] { return other_->Count("roomClosed") == 1; })) << "the wait did not run out";
    EXPECT_EQ(other_->Last("roomClosed").value("reason", ""), "notBack");
    EXPECT_EQ(waiting.text, "Reconnecting...");
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kRoomClosed; }, 15));
    EXPECT_EQ(std::string(OnlineControl::kRoomClosed), "This room has closed");
    EXPECT_FALSE(waiting.gameObject().activeSelf()) << waiting.text;
}

// The room closes during the race: the race runs on to its results, then the player is told.
TEST_F(RejoinLimitTest, ARoomThatClosesDuringTheRaceIsToldAfterItsResults) {
    otherThroughRelay_ = true;
    JoinAsSecond();
    Tap("ToggleReady");
    other_->client().Emit("isReady");
    ASSERT_TRUE(Until([] { return ControlGameUI::Instance.Get() && ControlGameUI::Instance->isStart; })) << "the race did not start";
    ASSERT_EQ(relay_->Cut(60000), 1);
    // The room closes 2 s later; while the race runs the message waits.
    ASSERT_TRUE(Until([] { return !NetworkClient::instance->roomEnd.empty() || ResultsShown(); }, 30));
    if (!ResultsShown()) {
        EXPECT_EQ(Popup(), "");
    }
    ASSERT_TRUE(Until([] { return ResultsShown(); }, 60));
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kOtherNotBack; }, 15));
}

}  // namespace
