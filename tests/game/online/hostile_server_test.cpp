// The game against a game server that lies (tests/game/online/hostile_server.js): room sizes
// the game cannot build, floods of stacks, pieces and chat lines, item numbers and costs out
// of range, gates where they do not belong. The game goes on, or leaves the room with a
// message, and never freezes: events sent after the hostile ones are handled within 2 s.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "game/build/inventory_game.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/online/panel_chat.h"
#include "tests/game/online/room_fixture.h"

using nlohmann::json;
using Project::Game::OnlineControl;
using Project::Game::PanelChat;
using Project::Networking::NetworkClient;

namespace {

// The 6 x 1 room the lying server plays holds 6 x 6 x 2 cells.
constexpr std::size_t kCells = 72;
// Within this the game handles what comes after a hostile burst.
constexpr double kGoesOnSeconds = 2.0;

json RandomItem(double item1, double stack) {
    return {{"emit", "randomItem"}, {"payload", {{"item1", item1}, {"item2", 3}, {"item3", 6}, {"stack", stack}}}};
}

json Offer(double item3) { return {{"emit", "viewItem"}, {"payload", {{"item1", 1}, {"item2", 3}, {"item3", item3}}}}; }

json Position(double x, double y, double z) { return {{"x", x}, {"y", y}, {"z", z}}; }

// A player's piece as the room relays it; the position is a world position.
json ServerSpawn(const std::string& name, const std::string& id, const json& position) {
    return {{"emit", "serverSpawn"},
            {"payload", {{"name", name}, {"id", id}, {"position", position}, {"rotation", Position(0, 0, 0)}, {"userid", "x"}}}};
}

// One of the room's own objects; the position is measured from the grid.
json SpawnObject(const std::string& name, const std::string& id, const json& position) {
    return {{"emit", "spawnObject"},
            {"payload", {{"name", name}, {"id", id}, {"userid", "server"}, {"position", position}, {"rotationy", 0}}}};
}

class HostileServerTest : public RoomTest {
protected:
    // No real game server: the lying one is started by each test.
    void SetUp() override { AppScenesTest::SetUp(); }
    void TearDown() override {
        RoomTest::TearDown();
        liar_.reset();
    }

    void StartLiar(const json& room = json::object()) {
        liar_ = std::make_unique<sio_test::NodeProcess>(sio_test::SourceDir() + "/tests/game/online/hostile_server.js",
                                                        std::vector<std::string>{room.dump()});
        port_ = liar_->WaitForPort();
        ASSERT_GT(port_, 0) << "the lying server did not start";
    }
    std::string LiarAddress() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/socket.io/"; }

    void JoinLiar(const json& room = json::object()) {
        StartLiar(room);
        Connect(LiarAddress());
        TypeCodeAndJoin("LIAR22");
    }

    // Joins the lying server's room; true once the scene is up with its gates and first turn.
    bool EnterRoom() {
        JoinLiar();
        return Until([] {
            NetworkClient* client = NetworkClient::instance.Get();
            OnlineControl* control = OnlineControl::instance.Get();
            return client && control && control->activeCd() && client->serverObjects.size() == 2u;
        });
    }

    // Has the lying server send a command's events and waits until they are on the wire.
    void Send(const json& command) {
        liar_->Send(command.dump());
        ASSERT_FALSE(liar_->WaitFor([](const json& line) { return line.contains("sent"); }, std::chrono::seconds(30), &cursor_).is_null());
    }

    // A fresh offer sent after whatever came before is shown within kGoesOnSeconds.
    bool GoesOn() {
        Send({{"emit", "viewItem"}, {"payload", {{"item1", 1}, {"item2", 3}, {"item3", 6}}}});
        return Until([] { return InventoryGame::Instance && InventoryGame::Instance->randomItemsIndex == std::array<int, 3>{1, 3, 6}; },
                     kGoesOnSeconds);
    }

    // The text of the newest chat line shown.
    static std::string NewestChatText() {
        PanelChat* chat = PanelChat::instance.Get();
        engine::GameObject* content = chat ? chat->contentChat.Get() : nullptr;
        for (std::size_t i = 0; content && i < content->transform().childCount(); ++i) {
            engine::Transform& row = *content->transform().GetChild(i);
            if (row.gameObject().name() != "Message") continue;
            for (std::size_t j = 0; j < row.childCount(); ++j) {
                engine::GameObject& part = row.GetChild(j)->gameObject();
                if (part.name() == "Text") return part.GetComponent<engine::ui::Text>()->text;
            }
        }
        return {};
    }

    // The most events a rate lets through from start until now.
    static std::size_t Admitted(const Project::Networking::RoomBounds::Rate& rate, std::chrono::steady_clock::time_point start) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<std::size_t>(rate.burst + rate.perSecond * seconds);
    }

    static std::size_t Stacks() { return GridBuild::Instance->StackContainer()->childCount(); }
    static std::size_t Placed() { return GridBuild::Instance->PlacedObjects()->childCount(); }
    static std::size_t ChatLines() {
        PanelChat* chat = PanelChat::instance.Get();
        engine::GameObject* content = chat ? chat->contentChat.Get() : nullptr;
        std::size_t lines = 0;
        for (std::size_t i = 0; content && i < content->transform().childCount(); ++i) lines += content->transform().GetChild(i)->gameObject().name() == "Message";
        return lines;
    }

    std::unique_ptr<sio_test::NodeProcess> liar_;
    int port_ = -1;
    std::size_t cursor_ = 0;
};

// Room sizes no start menu makes: the room is refused with the message, the player stays on
// the menu and can go on with a fresh connection.
class RoomSizeTest : public HostileServerTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RoomSizeTest, IsRefusedWithAMessageAndTheMenuGoesOn) {
    JoinLiar({{"sizexz", GetParam().first}, {"sizey", GetParam().second}});
    ASSERT_TRUE(Until([] { return Popup() == NetworkClient::kCannotOpen; }, kGoesOnSeconds)) << Popup();
    EXPECT_EQ(ActiveScene(), GameUtils::MenuIndex);
    EXPECT_EQ(GridBuild::Instance.Get(), nullptr);
    // A fresh connection: once the message is closed the room panel offers its first page.
    Tap("BtnClose");
    EXPECT_TRUE(Until([] {
        NetworkClient* client = NetworkClient::instance.Get();
        return client && client->Registered() && Tappable("BtnCreate") && Tappable("BtnJoin");
    }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoomSizeTest,
                         ::testing::Values(std::pair{-50, 1}, std::pair{1000, 1}, std::pair{30000, 1}, std::pair{7, 1}, std::pair{2, 1},
                                           std::pair{6, 0}, std::pair{6, 50}, std::pair{6, -3}));

TEST_F(HostileServerTest, AGateOffTheGridEndsTheRoomWithTheMessage) {
    JoinLiar({{"startGate", {{"x", 40.0}, {"y", 0.0}, {"z", 0.0}}}});
    ASSERT_TRUE(Until([] { return Popup() == NetworkClient::kCannotOpen; })) << Popup();
    EXPECT_NE(OnlineControl::instance.Get(), nullptr);
    EXPECT_EQ(NetworkClient::instance->roomEnd, NetworkClient::kCannotOpen);
    // The way back: the menu, ready for another room.
    Tap("BtnClose");
    ASSERT_TRUE(Until([&] { return ActiveScene() == GameUtils::MenuIndex; }));
    EXPECT_EQ(NetworkClient::instance.Get(), nullptr);
    EXPECT_TRUE(Part<engine::ui::Button>("BtnOpenRoom").IsInteractable());
}

TEST_F(HostileServerTest, StackFloodsOverTheGridAreCappedAtItsCells) {
    ASSERT_TRUE(EnterRoom());
    Send({{"emit", "stackBonus"}, {"stacks", 22000}, {"spread", true}, {"times", 20}});
    ASSERT_TRUE(GoesOn());
    // The cap, not the cells of the lowest level, stopped it (the cars at the start gate take
    // the stacks they stand on, so a few may be gone).
    EXPECT_LE(Stacks(), kCells);
    EXPECT_GT(Stacks(), kCells / 2);
}

TEST_F(HostileServerTest, StackFloodsOnOneCellAreCapped) {
    ASSERT_TRUE(EnterRoom());
    // The room's first stack stands on that cell already.
    Send({{"emit", "stackBonus"}, {"stacks", 22000}, {"times", 20}});
    ASSERT_TRUE(GoesOn());
    EXPECT_EQ(Stacks(), static_cast<std::size_t>(Project::Networking::room_payloads::kMaxStacksPerCell));
}

TEST_F(HostileServerTest, StacksOffTheGridAreDropped) {
    ASSERT_TRUE(EnterRoom());
    Send({{"emit", "stackBonus"},
          {"payload", {{"stackposititon", json::array({{{"x", 9.0}, {"y", 0.0}, {"z", 0.0}}, {{"x", 0.0}, {"y", -5.0}, {"z", 0.0}},
                                                       {{"x", 0.05}, {"y", -0.04}, {"z", 0.05}}})}}}});
    ASSERT_TRUE(GoesOn());
    EXPECT_EQ(Stacks(), 2u);
}

TEST_F(HostileServerTest, ChatFloodsAreCapped) {
    ASSERT_TRUE(EnterRoom());
    const std::size_t before = ChatLines();
    const auto start = std::chrono::steady_clock::now();
    Send({{"emit", "messageSync"}, {"payload", {{"from", "Player 2"}, {"text", std::string(1000, 'x')}}}, {"times", 10000}});
    ASSERT_TRUE(GoesOn());
    EXPECT_GT(ChatLines(), before);
    // However long the flood took to arrive, no more than the rate let through.
    EXPECT_LE(ChatLines() - before, Admitted(Project::Networking::RoomBounds::kChatRate, start));
    EXPECT_EQ(NewestChatText(), std::string(NetworkClient::kMaxChatTextChars, 'x'));
}

TEST_F(HostileServerTest, SpawnFloodsAreCapped) {
    ASSERT_TRUE(EnterRoom());
    const std::size_t before = Placed();
    const auto start = std::chrono::steady_clock::now();
    json flood = ServerSpawn("Straight", "flood", Position(0, 0.02, 0));
    flood["times"] = 10000;
    flood["freshIds"] = true;
    Send(flood);
    ASSERT_TRUE(GoesOn());
    EXPECT_GT(Placed(), before);
    EXPECT_LE(Placed() - before, Admitted(Project::Networking::RoomBounds::kSpawnRate, start));
}

// Events that carry what the game must not take: each is dropped and the room goes on.
struct Dropped {
    const char* what;
    json command;
};

class DroppedEventTest : public HostileServerTest, public ::testing::WithParamInterface<Dropped> {};

TEST_P(DroppedEventTest, ChangesNothingAndTheRoomGoesOn) {
    ASSERT_TRUE(EnterRoom());
    const std::size_t placed = Placed();
    const std::size_t objects = NetworkClient::instance->serverObjects.size();
    const int rerolls = InventoryGame::Instance->GetRandomLength();
    const std::array<int, 3> offer = InventoryGame::Instance->randomItemsIndex;
    Send(GetParam().command);
    // Handled (or dropped) before the next event: a stack list comes after it.
    Send({{"emit", "stackBonus"}, {"payload", {{"stackposititon", json::array({{{"x", 0.05}, {"y", -0.04}, {"z", 0.05}}})}}}});
    ASSERT_TRUE(Until([] { return Stacks() == 2u; }, kGoesOnSeconds));
    EXPECT_EQ(Placed(), placed);
    EXPECT_EQ(NetworkClient::instance->serverObjects.size(), objects);
    EXPECT_EQ(InventoryGame::Instance->GetRandomLength(), rerolls);
    EXPECT_EQ(InventoryGame::Instance->randomItemsIndex, offer);
    EXPECT_TRUE(NetworkClient::instance->roomEnd.empty());
    ASSERT_TRUE(GoesOn());
}

INSTANTIATE_TEST_SUITE_P(
    Events, DroppedEventTest,
    ::testing::Values(Dropped{"a re-roll cost below an int", RandomItem(1, -2147483648.0)},
                      Dropped{"a re-roll cost above the re-rolls left", RandomItem(1, 2147483647.0)},
                      Dropped{"a negative re-roll cost", RandomItem(1, -1)},
                      Dropped{"an item beyond the catalogue", RandomItem(99999, 1)},
                      Dropped{"a negative item", RandomItem(-1, 1)},
                      Dropped{"an offer beyond the catalogue", Offer(1e9)},
                      Dropped{"a gate as a player's piece", ServerSpawn("StartGate", "g3", Position(0, 0.02, 0))},
                      Dropped{"a third gate", SpawnObject("FinishGate", "g4", Position(0, 0, 0))},
                      Dropped{"a piece as a gate", SpawnObject("Straight", "g5", Position(0, 0, 0))},
                      Dropped{"a piece off the grid", ServerSpawn("Straight", "p1", Position(3e6, 0.02, 0))}),
    [](const ::testing::TestParamInfo<Dropped>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
