#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "game/online/network_client.h"
#include "game/online/online_control.h"
#include "game/online/panel_chat.h"
#include "game/online/panel_room.h"
#include "game/build/grid_build.h"
#include "game/shell/game_utils.h"
#include "game/ui/message_panel.h"
#include "net/socketio/socketio_client.h"
#include "tests/game/scenes/app_scenes_fixture.h"
#include "tests/net/socketio/node_process.h"

// The game server of server/ on a free loopback port, with setting overrides.
class RoomServer {
public:
    explicit RoomServer(const nlohmann::json& overrides = nlohmann::json::object())
        : process_(sio_test::SourceDir() + "/tests/game/online/room_server.js", {overrides.dump()}), port_(process_.WaitForPort()) {}

    int port() const { return port_; }
    std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/socket.io/"; }
    // Stops it the hard way, as a crashed or unplugged server goes.
    void Kill() { process_.Kill(SIGKILL); }
    // Waits for a server log line equal to `line`; false on timeout.
    bool WaitForLog(const std::string& line) {
        return !process_
                    .WaitFor([&](const nlohmann::json& j) { return j.is_object() && j.value("log", "") == line; }, std::chrono::seconds(10))
                    .is_null();
    }
    // The server's log lines so far.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (const auto& line : process_.Lines()) {
            if (line.is_object() && line.contains("log")) lines.push_back(line["log"].get<std::string>());
        }
        return lines;
    }

    // The arguments of each frame of event the server received, as they arrived.
    std::vector<nlohmann::json> Received(const std::string& event) const {
        std::vector<nlohmann::json> frames;
        for (const auto& line : process_.Lines()) {
            if (line.is_object() && line.contains("received") && line["received"].value("event", "") == event) {
                frames.push_back(line["received"]["args"]);
            }
        }
        return frames;
    }

private:
    sio_test::NodeProcess process_;
    int port_ = -1;
};

// A TCP relay in front of the game server (tcp_relay.js) that can cut its connections as a
// lost network does.
class TcpRelay {
public:
    // `cuts`: the cuts made by what the server sends (see tcp_relay.js).
    explicit TcpRelay(int serverPort, const nlohmann::json& cuts = nlohmann::json::array())
        : process_(sio_test::SourceDir() + "/tests/game/online/tcp_relay.js", {std::to_string(serverPort), cuts.dump()}),
          port_(process_.WaitForPort()) {}

    std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/socket.io/"; }
    // Resets every relayed connection now and every new one for `ms` milliseconds; returns how
    // many were cut (-1 if the relay did not answer).
    int Cut(int ms) {
        process_.Send("cut " + std::to_string(ms));
        const nlohmann::json line =
            process_.WaitFor([](const nlohmann::json& j) { return j.is_object() && j.contains("cut"); }, std::chrono::seconds(10), &cursor_);
        return line.is_null() ? -1 : line["cut"].get<int>();
    }

    // The cuts made so far by the rules, by the text that set them off.
    std::vector<std::string> RuleCuts() const {
        std::vector<std::string> cuts;
        for (const auto& line : process_.Lines()) {
            if (line.is_object() && line.contains("after")) cuts.push_back(line["after"].get<std::string>());
        }
        return cuts;
    }

private:
    sio_test::NodeProcess process_;
    int port_ = -1;
    std::size_t cursor_ = 0;
};

// The other player: a bare Socket.IO client the test drives event by event.
class OtherPlayer {
public:
    explicit OtherPlayer(const std::string& address) : client_(Options(address)) {
        for (const char* event : {"register", "sendRoomCode", "joinGame", "joinRefused", "startGame", "spawnObject", "stackBonus",
                                  "isActiveControl", "viewItem", "randomItem", "otherActiveControl", "otherDisableControl",
                                  "updatePosition", "serverSpawn", "stackReady", "startRace", "messageSync", "disconnected",
                                  "playerAway", "playerBack", "roomClosed", "rejoined"}) {
            client_.On(event, [this, name = std::string(event)](const nlohmann::ordered_json& args) {
                received_.emplace_back(name, args.empty() ? nlohmann::ordered_json() : args[0]);
            });
        }
        client_.Connect();
    }

    static net::SocketIoClient::Options Options(const std::string& address) {
        net::SocketIoClient::Options options;
        options.url = address;
        options.log = [](const std::string&) {};
        return options;
    }

    net::SocketIoClient& client() { return client_; }
    void Poll() { client_.Poll(); }

    // How many of this event have arrived, and the last one's payload.
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& [name, payload] : received_) n += name == event;
        return n;
    }
    nlohmann::ordered_json Last(const std::string& event) const {
        for (auto it = received_.rbegin(); it != received_.rend(); ++it) {
            if (it->first == event) return it->second;
        }
        return nullptr;
    }

private:
    net::SocketIoClient client_;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> received_;
};

// The game on a headless engine and another player, both in one room on a real game server.
class RoomTest : public AppScenesTest {
protected:
    explicit RoomTest(nlohmann::json overrides = nlohmann::json::object()) : AppScenesTest("room"), overrides_(std::move(overrides)) {}

    void SetUp() override {
        AppScenesTest::SetUp();
        server_ = std::make_unique<RoomServer>(overrides_);
        ASSERT_GT(server_->port(), 0) << "the game server did not start";
    }
    void TearDown() override {
        other_.reset();
        AppScenesTest::TearDown();
        relay_.reset();
        server_.reset();
    }

    // Where the game connects, and where the other player does: through the relay when the
    // test made one and chose that side.
    std::string GameAddress() const { return relay_ && !otherThroughRelay_ ? relay_->Address() : server_->Address(); }
    std::string OtherAddress() const { return relay_ && otherThroughRelay_ ? relay_->Address() : server_->Address(); }

    // Steps the game and gives the network time until done() holds; false after seconds.
    bool Until(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames();
            if (other_) other_->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A chat line from the game, awaited at the other player without stepping the game: the
    // room passes one player's events on in the order they came, so everything the game sent
    // before the line has arrived once it has.
    bool SentSoFarHasArrived() {
        const int before = other_->Count("messageSync");
        Part<engine::ui::InputField>("ChatField").SetText("the last line");
        Project::Game::PanelChat::instance->OnSendText();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (other_->Count("messageSync") == before) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            other_->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The element shows and nothing covers it.
    static bool Tappable(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        auto* rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
        return rect && engine::ui::EventSystem::current().RaycastTopmost(rect->rect().center()) == object;
    }

    // The menu's room panel opened and connected to the test's server.
    void Connect(const std::string& address) {
        Open(GameUtils::MenuIndex);
        Project::Game::PanelRoom::instance->inputServer->SetText(address);
        Tap("BtnOpenRoom");
        ASSERT_TRUE(Until([] {
            auto* client = Project::Networking::NetworkClient::instance.Get();
            return client && client->Registered() && Tappable("BtnCreate") && Tappable("BtnJoin");
        })) << "the room panel did not connect";
    }

    // The other player makes a room; returns its code.
    std::string OtherCreates(int width = 6, int levels = 1) {
        other_ = std::make_unique<OtherPlayer>(OtherAddress());
        EXPECT_TRUE(Until([&] { return other_->Count("register") > 0; }));
        other_->client().Emit("createGame", {{"roomcode", ""}, {"sizexz", width}, {"sizey", levels}, {"carcolor", "00FF00"}});
        EXPECT_TRUE(Until([&] { return other_->Count("sendRoomCode") > 0; }));
        return other_->Last("sendRoomCode").value("roomcode", "");
    }

    // Types the code on the join page and joins.
    void TypeCodeAndJoin(const std::string& code) {
        Tap("BtnJoin");
        Part<engine::ui::InputField>("CodeField").SetText(code);
        Tap("BtnJoinRoom");
    }

    // The game joins the other player's room as the second player and its online scene starts;
    // the other player holds the first turn.
    void JoinAsSecond() {
        const std::string code = OtherCreates();
        Connect(GameAddress());
        TypeCodeAndJoin(code);
        ASSERT_TRUE(Until([] { return Project::Game::OnlineControl::instance.Get() && GridBuild::Instance.Get(); }))
            << "the online game scene did not open";
        other_->client().Emit("startGame");
        ASSERT_TRUE(Until([&] { return other_->Count("isActiveControl") > 0; })) << "the first turn did not come";
        // The gates came to the game too.
        ASSERT_TRUE(Until([] { return Project::Networking::NetworkClient::instance->serverObjects.size() == 2u; }));
    }

    // The game makes the room and the other player joins it; the game holds the first turn.
    void CreateAsFirst() {
        Connect(GameAddress());
        Tap("BtnCreate");
        ASSERT_TRUE(Until([] { return !Project::Networking::NetworkClient::instance->roomCode.empty(); }));
        other_ = std::make_unique<OtherPlayer>(OtherAddress());
        ASSERT_TRUE(Until([&] { return other_->Count("register") > 0; }));
        other_->client().Emit("joinGame", {{"roomcode", Project::Networking::NetworkClient::instance->roomCode}, {"sizexz", 0}, {"sizey", 0},
                                           {"carcolor", "00FF00"}});
        ASSERT_TRUE(Until([] { return Project::Game::OnlineControl::instance.Get() && GridBuild::Instance.Get(); }))
            << "the online game scene did not open";
        other_->client().Emit("startGame");
        ASSERT_TRUE(Until([] { return Project::Game::OnlineControl::instance->activeCd(); })) << "the first turn did not come";
    }

    // The text of the newest message popup, or "" when none is open.
    static std::string Popup() {
        engine::GameObject* layer = engine::GameObject::Find("Messages");
        if (!layer) return {};
        auto panels = layer->GetComponentsInChildren<MessagePanel>();
        if (panels.empty()) return {};
        MessagePanel* last = panels.back();
        return last->messageText ? last->messageText->text : std::string();
    }

    std::unique_ptr<RoomServer> server_;
    std::unique_ptr<OtherPlayer> other_;
    std::unique_ptr<TcpRelay> relay_;
    bool otherThroughRelay_ = false;

private:
    nlohmann::json overrides_;
};
