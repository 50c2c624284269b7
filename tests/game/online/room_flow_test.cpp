// The game in an online room against the real game server, with a scripted other player.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/online/network_client.h"
#include "game/online/online_control.h"
#include "game/online/other_control.h"
#include "game/online/panel_chat.h"
#include "game/online/panel_room.h"
#include "game/race/control_game_ui.h"
#include "tests/game/online/room_fixture.h"

using engine::GameObject;
using engine::Vector3;
using Project::Game::OnlineControl;
using Project::Game::OtherControl;
using Project::Game::PanelRoom;
using Project::Networking::NetworkClient;

namespace {

class RoomFlowTest : public RoomTest {};

// The other player's piece in hand appears, glides after the positions they send without a
// jump, turns, and goes when they let it go.
TEST_F(RoomFlowTest, TheOtherPlayersPieceInHandFollowsTheirPositions) {
    JoinAsSecond();
    OtherControl& view = *OtherControl::instance.Get();
    other_->client().Emit("activeControl", {{"name", "Straight"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                            {"rotation", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"userid", ""}});
    ASSERT_TRUE(Until([&] { return view.isActive; }));
    ASSERT_EQ(view.PreviewHolder()->childCount(), 1u);
    EXPECT_EQ(view.PreviewHolder()->GetChild(0)->gameObject().name(), "Straight");

    const Vector3 from = view.transform().position();
    const Vector3 target = from + Vector3(0.2f, 0.0f, 0.0f);
    const auto sent = std::chrono::steady_clock::now();
    other_->client().Emit("updatePosition", {{"id", ""}, {"username", ""}, {"position", {{"x", target.x}, {"y", target.y}, {"z", target.z}}},
                                             {"rotationy", 90}, {"ismove", 0}, {"hp", 0}});
    ASSERT_TRUE(Until([&] { return Vector3::Distance(view.newpos(), target) < 1e-6f; }));
    const double latencyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    RecordProperty("move_to_preview_ms", std::to_string(latencyMs));
    // Gliding at 0.5 units a second: never more than one frame's step at a time.
    Vector3 last = view.transform().position();
    int frames = 0;
    while (Vector3::Distance(view.transform().position(), target) > 1e-6f && frames < 200) {
        Frames();
        const float step = Vector3::Distance(view.transform().position(), last);
        EXPECT_LE(step, 0.5f * kFrame + 1e-5f) << "a jump of " << step;
        last = view.transform().position();
        ++frames;
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(Vector3::Distance(view.transform().position(), target), 1e-6f);
    Frames(60);
    EXPECT_NEAR(view.transform().localEulerAngles().y, 90.0f, 0.5f);

    other_->client().Emit("disableControl");
    ASSERT_TRUE(Until([&] { return !view.isActive; }));
    Frames();
    EXPECT_EQ(view.PreviewHolder()->childCount(), 0u);
}

// Every piece placed in the room arrives on the grid and takes its cells.
TEST_F(RoomFlowTest, APiecePlacedByTheOtherPlayerTakesItsCellsHere) {
    JoinAsSecond();
    GridBuild& grid = *GridBuild::Instance.Get();
    const std::size_t before = grid.PlacedObjects()->childCount();
    const Vector3 cell = grid.GetNearestPointOnGrid(grid.transform().position() + Vector3(0.1f, 0.0f, 0.1f));
    ASSERT_FALSE(grid.CheckHadObject(cell));
    other_->client().Emit("spawnObject", {{"name", "Straight"}, {"position", {{"x", cell.x}, {"y", cell.y}, {"z", cell.z}}},
                                          {"rotation", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"userid", ""}});
    ASSERT_TRUE(Until([&] { return grid.PlacedObjects()->childCount() == before + 1; }));
    EXPECT_TRUE(grid.CheckHadObject(cell));
    EXPECT_EQ(NetworkClient::instance->serverObjects.size(), 3u);  // the two gates and the piece
}

// The piece in hand's place goes out once a second while it stands still and at most twenty
// times a second while it moves, however fast the frames come. The server here relays every
// position it is sent (its own limit would hide the game's), so the other player counts what
// the game sends.
class PositionRateTest : public RoomTest {
protected:
    PositionRateTest() : RoomTest({{"positionRate", 100000}, {"positionBurst", 100000}}) {}
};

TEST_F(PositionRateTest, ThePieceInHandsPlaceGoesOutAtTheRoomsRate) {
    CreateAsFirst();
    Tap("ItemSlot0");
    ASSERT_TRUE(ItemBuild::Instance->isBuild());
    auto settled = [&](int expected) { return Until([&] { return other_->Count("updatePosition") >= expected; }, 3); };
    // The first place goes out at once; standing still for 3 s of 240 frames a second adds 3.
    ASSERT_TRUE(settled(1));
    const int first = other_->Count("updatePosition");
    engine_->StepFrames(720, 1.0f / 240.0f);
    settled(first + 3);
    ASSERT_TRUE(SentSoFarHasArrived());
    EXPECT_EQ(other_->Count("updatePosition") - first, 3);
    // Gliding from cell to cell (toward the middle, so no step ends at the edge) for two
    // seconds at 240 frames a second: a frame with a move in each.
    const int still = other_->Count("updatePosition");
    int movingFrames = 0;
    for (int glide = 0; glide < 10; ++glide) {
        ItemBuild::Instance->MoveToNewPosition(Vector3(ItemBuild::Instance->transform().position().x > 0.0f ? -0.1f : 0.1f, 0.0f, 0.0f));
        for (int frame = 0; frame < 48; ++frame) {
            const Vector3 before = ItemBuild::Instance->transform().position();
            engine_->StepFrames(1, 1.0f / 240.0f);
            movingFrames += Vector3::Distance(before, ItemBuild::Instance->transform().position()) > 1e-6f;
        }
    }
    const float movingSeconds = static_cast<float>(movingFrames) / 240.0f;
    ASSERT_GT(movingSeconds, 1.9f) << "the piece stood still";
    settled(still + 30);
    ASSERT_TRUE(SentSoFarHasArrived());
    const int moving = other_->Count("updatePosition") - still;
    EXPECT_GE(moving, static_cast<int>(movingSeconds * 15.0f));
    EXPECT_LE(moving, static_cast<int>(movingSeconds * 20.0f) + 1);
    // Each carries the place in thousandths and the yaw.
    const auto last = other_->Last("updatePosition");
    ASSERT_TRUE(last.contains("position"));
    EXPECT_TRUE(last.contains("rotationy"));
}

// After the connection dropped nothing queued on it goes into the next one: the server that
// comes back on the same port hears no room event from the game, only its rejoin (which a
// server that lost its rooms refuses: the room is lost).
TEST_F(RoomFlowTest, NothingFromALostConnectionGoesIntoTheNextOne) {
    JoinAsSecond();
    const int port = server_->port();
    server_->Kill();
    ASSERT_TRUE(Until([] { return NetworkClient::instance->Rejoining(); }));
    // The controls still try to send while the client reconnects.
    OnlineControl::instance->OnReady();
    Part<engine::ui::InputField>("ChatField").SetText("anyone?");
    Project::Game::PanelChat::instance->OnSendText();
    server_ = std::make_unique<RoomServer>(nlohmann::json{{"port", port}});
    ASSERT_EQ(server_->port(), port);
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kRoomLost; }, 15)) << "the rejoin was not refused";
    Frames(30);
    // A room made on the new connection: the server handles one connection's events in the
    // order they came, so anything carried over from the lost one is in its log before this.
    NetworkClient::instance->Emit("createGame", {{"roomcode", ""}, {"sizexz", 4}, {"sizey", 1}, {"carcolor", "FF0000"}});
    auto logged = [&](const std::string& text) {
        for (const std::string& line : server_->Log()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    };
    ASSERT_TRUE(Until([&] { return logged("room created by"); }));
    for (const std::string& line : server_->Log()) EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
}

// The turn passes to the game when the other player's countdown runs out; the game's own
// countdown then passes it back, and the supply is closed again.
class ShortTurnTest : public RoomTest {
protected:
    ShortTurnTest() : RoomTest({{"turnSeconds", 1.0}, {"turnGraceMs", 100}}) {}
};

TEST_F(ShortTurnTest, TheCountdownPassesTheTurn) {
    JoinAsSecond();
    OnlineControl& control = *OnlineControl::instance.Get();
    EXPECT_FALSE(control.activeCd());
    EXPECT_FALSE(Part<engine::ui::Button>("ItemSlot0").IsInteractable());
    ASSERT_TRUE(Until([&] { return control.activeCd(); })) << "the server did not pass the turn";
    EXPECT_TRUE(Part<engine::ui::Button>("ItemSlot0").IsInteractable());
    EXPECT_EQ(Part<engine::ui::Text>("TimeText").text, "1s");
    const int turnsBefore = other_->Count("isActiveControl");
    ASSERT_TRUE(Until([&] { return !control.activeCd(); }));
    EXPECT_FALSE(Part<engine::ui::Button>("ItemSlot0").IsInteractable());
    ASSERT_TRUE(Until([&] { return other_->Count("isActiveControl") > turnsBefore; })) << "the turn did not go back";
}

// Turns long enough that the game's own countdown (game time, one step a frame) outlasts the
// round trips to the server the test waits for, however slowly this machine runs them.
class LongTurnTest : public RoomTest {
protected:
    static constexpr float kTurnSeconds = 20.0f;
    LongTurnTest() : RoomTest({{"turnSeconds", kTurnSeconds}}) {}
};

// Re-rolls during the game's own turn: the room answers with a new offer and the cost.
TEST_F(LongTurnTest, ReRollsCostOneEach) {
    JoinAsSecond();
    OnlineControl& control = *OnlineControl::instance.Get();
    other_->client().Emit("activeOtherControl");  // the other player passes
    ASSERT_TRUE(Until([&] { return control.activeCd(); }));
    InventoryGame& supply = *InventoryGame::Instance.Get();
    ASSERT_EQ(supply.GetRandomLength(), 10);
    Tap("BtnRandom");
    ASSERT_TRUE(Until([&] { return supply.GetRandomLength() == 9; }));
    Tap("BtnRandom");
    ASSERT_TRUE(Until([&] { return supply.GetRandomLength() == 8; }));
    EXPECT_EQ(Named("BtnRandom").GetComponentInChildren<engine::ui::Text>()->text, "8/10");
}

// Chat both ways: the player's own line comes back from "You", the other's under their name;
// tags are shown as typed.
TEST_F(RoomFlowTest, ChatLinesGoBothWays) {
    JoinAsSecond();
    Tap("ChatField");
    auto& field = Part<engine::ui::InputField>("ChatField");
    field.TypeText("hi <b>there</b>");
    field.DeactivateInputField();
    Tap("BtnSend");
    EXPECT_EQ(field.text(), "");
    ASSERT_TRUE(Until([&] { return other_->Count("messageSync") > 0; }));
    EXPECT_EQ(other_->Last("messageSync").value("from", ""), "Player 2");
    EXPECT_EQ(other_->Last("messageSync").value("text", ""), "hi <b>there</b>");
    other_->client().Emit("sendMessage", {{"from", ""}, {"text", "hello"}});
    GameObject& content = Named("ContentChat");
    ASSERT_TRUE(Until([&] { return content.transform().childCount() == 4u; }));
    // Newest first, each under a spacer.
    auto texts = content.transform().GetChild(1)->gameObject().GetComponentsInChildren<engine::ui::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "Player 1:");
    EXPECT_EQ(texts[1]->text, "hello");
    auto own = content.transform().GetChild(3)->gameObject().GetComponentsInChildren<engine::ui::Text>();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->text, "You:");
    EXPECT_EQ(own[1]->text, "hi <b>there</b>");
    EXPECT_FALSE(own[1]->richText);
    // The newest line stays at the top.
    for (int n = 0; n < 4; ++n) other_->client().Emit("sendMessage", {{"from", ""}, {"text", "line " + std::to_string(n)}});
    ASSERT_TRUE(Until([&] { return content.transform().childCount() == 12u; }));
    auto newest = content.transform().GetChild(1)->gameObject().GetComponentsInChildren<engine::ui::Text>();
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[1]->text, "line 3");
}

// Ready twice: ready, then not ready; the markers follow the room's count.
TEST_F(RoomFlowTest, ReadyTogglesAndTheMarkersFollowTheRoom) {
    JoinAsSecond();
    GameObject& markers = Named("StackReady");
    Tap("ToggleReady");
    ASSERT_TRUE(Until([&] { return markers.transform().GetChild(0)->gameObject().activeSelf() && other_->Count("stackReady") == 1; }));
    EXPECT_EQ(other_->Last("stackReady").value("stack", -1), 1);
    EXPECT_FALSE(markers.transform().GetChild(1)->gameObject().activeSelf());
    Tap("ToggleReady");
    ASSERT_TRUE(Until([&] { return other_->Count("stackReady") == 2; }));
    EXPECT_EQ(other_->Last("stackReady").value("stack", -1), 0);
    ASSERT_TRUE(Until([&] { return !markers.transform().GetChild(0)->gameObject().activeSelf(); }));
}

// The other player leaves in the middle of their turn: the game says so and its OK goes back
// to the menu, leaving the room.
TEST_F(RoomFlowTest, AnotherPlayerLeavingMidTurnIsToldAndLeadsBackToTheMenu) {
    JoinAsSecond();
    other_->client().Emit("activeControl", {{"name", "Straight"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                            {"rotation", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"userid", ""}});
    ASSERT_TRUE(Until([] { return OtherControl::instance->isActive; }));
    // The leave as the game sends it: the event, then the connection closes.
    other_->client().Emit("disconnect");
    other_->client().Close();
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kOtherLeft; }));
    Tap("BtnClose");
    ASSERT_TRUE(Until([&] { return ActiveScene() == GameUtils::MenuIndex; }));
    EXPECT_EQ(NetworkClient::instance.Get(), nullptr);
    // The menu is ready for another room.
    EXPECT_TRUE(Part<engine::ui::Button>("BtnOpenRoom").IsInteractable());
}

// The race starts while the game's own countdown runs: the room controls go with the build
// screen, and the countdown never runs out into the race to pass on a turn the room has ended.
TEST_F(LongTurnTest, ACountdownRunningWhenTheRaceStartsNeverPassesTheTurn) {
    JoinAsSecond();
    OnlineControl& control = *OnlineControl::instance.Get();
    other_->client().Emit("activeOtherControl");  // the other player passes: the game's turn
    ASSERT_TRUE(Until([&] { return control.activeCd(); }));
    Tap("ToggleReady");
    other_->client().Emit("isReady");
    ASSERT_TRUE(Until([] { return ControlGameUI::Instance.Get() && ControlGameUI::Instance->isStart; })) << "the race did not start";
    ASSERT_TRUE(control.activeCd()) << "the turn ended before the race started";
    EXPECT_FALSE(control.gameObject().activeInHierarchy());
    // Twice the turn's length of race.
    Frames(static_cast<int>(2.0f * kTurnSeconds / kFrame));
    EXPECT_TRUE(control.activeCd());
    EXPECT_EQ(Popup(), "");
}

// The other player leaves during the game's own turn: the countdown ends with the room.
TEST_F(RoomFlowTest, ACountdownRunningWhenTheOtherPlayerLeavesEndsWithTheRoom) {
    JoinAsSecond();
    OnlineControl& control = *OnlineControl::instance.Get();
    other_->client().Emit("activeOtherControl");
    ASSERT_TRUE(Until([&] { return control.activeCd(); }));
    // The leave as the game sends it: the event, then the connection closes.
    other_->client().Emit("disconnect");
    other_->client().Close();
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kOtherLeft; }));
    EXPECT_FALSE(control.activeCd());
    EXPECT_FALSE(control.timeText->gameObject().activeSelf());
    EXPECT_FALSE(Part<engine::ui::Button>("ItemSlot0").IsInteractable());
}

// The server stops in the middle of the game: the client shows it is reconnecting; the
// server that comes back has lost the room, so the player is told, and the reconnecting text
// goes with the news.
TEST_F(RoomFlowTest, TheServerStoppingMidGameLosesTheRoomInWords) {
    JoinAsSecond();
    const int port = server_->port();
    server_->Kill();
    ASSERT_TRUE(Until([] { return NetworkClient::instance->connection() == NetworkClient::Connection::Reconnecting; }));
    Frames(10);
    engine::ui::Text& waiting = Part<engine::ui::Text>("WaitingText");
    EXPECT_EQ(waiting.text, "Reconnecting...");
    EXPECT_EQ(Popup(), "");
    server_ = std::make_unique<RoomServer>(nlohmann::json{{"port", port}});
    ASSERT_TRUE(Until([] { return Popup() == OnlineControl::kRoomLost; }, 15));
    EXPECT_FALSE(waiting.gameObject().activeSelf()) << waiting.text;
    Tap("BtnClose");
    ASSERT_TRUE(Until([&] { return ActiveScene() == GameUtils::MenuIndex; }));
    EXPECT_EQ(NetworkClient::instance.Get(), nullptr);
}

// A join the server refuses is told in words on the join page.
TEST_F(RoomFlowTest, AnUnknownCodeIsToldInWords) {
    Connect(server_->Address());
    TypeCodeAndJoin("ZZZZZZ");
    ASSERT_TRUE(Until([] { return Popup() == PanelRoom::kUnknownRoom; }));
    EXPECT_NE(GameObject::Find("JoinPage"), nullptr);
}

TEST_F(RoomFlowTest, AFullRoomIsToldInWords) {
    const std::string code = OtherCreates();
    OtherPlayer second(server_->Address());
    ASSERT_TRUE(Until([&] { second.Poll(); return second.Count("register") > 0; }));
    second.client().Emit("joinGame", {{"roomcode", code}, {"sizexz", 0}, {"sizey", 0}, {"carcolor", "0000FF"}});
    ASSERT_TRUE(Until([&] { second.Poll(); return second.Count("joinGame") > 0; }));
    Connect(server_->Address());
    TypeCodeAndJoin(code);
    ASSERT_TRUE(Until([] { return Popup() == PanelRoom::kRoomFull; }));
}

// The code of a room that has closed (its creator left) is told as such, not as unknown.
TEST_F(RoomFlowTest, AClosedRoomsCodeIsToldInWords) {
    const std::string code = OtherCreates();
    other_->client().Emit("disconnect");
    other_->client().Close();
    ASSERT_TRUE(server_->WaitForLog("room closed"));
    Connect(server_->Address());
    TypeCodeAndJoin(code);
    ASSERT_TRUE(Until([] { return Popup() == PanelRoom::kRoomClosed; }));
    EXPECT_EQ(std::string(PanelRoom::kRoomClosed), "This room has closed");
}

class SlowJoinTest : public RoomTest {
protected:
    SlowJoinTest() : RoomTest({{"joinFreeFails", 0}, {"joinDelayMs", 5000}}) {}
};

TEST_F(SlowJoinTest, TooManyTriesAreToldInWords) {
    Connect(server_->Address());
    TypeCodeAndJoin("ZZZZZZ");
    ASSERT_TRUE(Until([] { return Popup() == PanelRoom::kUnknownRoom; }));
    Tap("BtnClose");
    Tap("BtnJoinRoom");
    ASSERT_TRUE(Until([] { return Popup() == PanelRoom::kSlowDown; }));
}

// No server at the address: the panel says so and offers to try another address.
TEST_F(RoomFlowTest, AnUnreachableServerIsToldInWords) {
    RoomServer gone;
    const std::string address = gone.Address();
    gone.Kill();
    Open(GameUtils::MenuIndex);
    PanelRoom::instance->inputServer->SetText(address);
    Tap("BtnOpenRoom");
    const std::string words = PanelRoom::kCannotReach + address;
    ASSERT_TRUE(Until([&] { return Popup() == words; })) << Popup();
    Tap("BtnClose");
    EXPECT_EQ(PanelRoom::instance->statusText->text, words);
    EXPECT_NE(GameObject::Find("BtnRetry"), nullptr);
    // Cancel gives the menu back.
    Tap("BtnCancel");
    Frames(2);
    EXPECT_EQ(NetworkClient::instance.Get(), nullptr);
    EXPECT_TRUE(Part<engine::ui::Button>("BtnOpenRoom").IsInteractable());
}

// An address that is no game server's, by its form or by what answers there, is told apart
// from one where nothing answers.
TEST_F(RoomFlowTest, AnAddressThatIsNoGameServersIsToldInWords) {
    const std::string port = std::to_string(server_->port());
    const std::string notAServer = std::string(PanelRoom::kNotAServer) + ": ";
    const std::pair<std::string, std::string> table[] = {
        {"ws//127.0.0.1:" + port, notAServer},
        {"ftp://127.0.0.1:" + port + "/socket.io/", notAServer},
        // The game server's machine answers there, but not with a game connection.
        {"ws://127.0.0.1:" + port + "/not-socket-io/", notAServer},
    };
    Open(GameUtils::MenuIndex);
    for (const auto& [address, words] : table) {
        PanelRoom::instance->inputServer->SetText(address);
        Tap("BtnOpenRoom");
        ASSERT_TRUE(Until([&] { return Popup() == words + address; })) << address << " got " << Popup();
        Tap("BtnClose");
        Tap("BtnCancel");
        Frames(2);
    }
}

}  // namespace
