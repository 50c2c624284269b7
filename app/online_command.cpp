#include "app/online_command.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/headless/headless_game.h"
#include "game/headless/track_builder.h"
#include "game/headless/track_plan.h"
#include "game/online/network_client.h"
#include "game/online/online_control.h"
#include "game/online/panel_room.h"
#include "game/race/control_game_ui.h"
#include "game/race/car_ai.h"
#include "game/race/car_progress.h"
#include "game/race/car_race_log.h"
#include "game/race/end_point.h"
#include "game/race/start_point.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "net/socketio/server_address.h"

using engine::GameObject;
using engine::Vector3;
using Project::Game::OnlineControl;
using Project::Game::PanelRoom;
using Project::Networking::NetworkClient;
using Clock = std::chrono::steady_clock;

namespace online_command {

namespace {

constexpr const char* kUsage =
    "usage: gridracer --headless --online create [--server URL] [--width W --height H]\n"
    "       gridracer --headless --online join CODE [--server URL]\n";

// One game step: the turn countdown and the race run on it.
constexpr float kFrame = 0.02f;
// The race is given up after this much game time; the fail-safe ends a stuck one long before.
constexpr float kLongestRace = 1800.0f;
// Waiting for the network, each frame leaves this much real time for the answers to come.
constexpr auto kNetworkPause = std::chrono::milliseconds(2);

struct Options {
    bool create = false;
    std::string code;
    std::string server;
    int width = 8;
    int height = 1;
};

int Bad(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n" << kUsage;
    return 2;
}

int Failed(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n";
    return 1;
}

bool ReadInt(const std::vector<std::string>& args, std::size_t& i, int& out) {
    if (i + 1 >= args.size()) return false;
    const std::string& text = args[++i];
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < -1000 || value > 1000) return false;
    out = static_cast<int>(value);
    return true;
}

track_plan::Heading HeadingOf(const Vector3& forward) {
    if (forward.z > 0.5f) return 0;
    if (forward.x > 0.5f) return 1;
    if (forward.z < -0.5f) return 2;
    return 3;
}

int PieceIndex(const std::string& name) {
    const auto& pieces = catalogue::Pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].prefab.name == name) return static_cast<int>(i);
    }
    return -1;
}

// One room player driven by the program: steps the game, waits for the server, plays turns.
class RoomPlayer {
public:
    RoomPlayer() : engine_(std::make_unique<engine::Engine>()), builder_(*engine_, error_, kFrame) {}

    // Steps frames until done() holds, giving the network real time between frames; false
    // when wallSeconds pass first.
    bool Until(const std::function<bool()>& done, double wallSeconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            builder_.Frame();
            std::this_thread::sleep_for(kNetworkPause);
        }
        return true;
    }

    int Run(const Options& options) {
        scene_list::RegisterAll();
        engine::SceneManager::LoadScene(GameUtils::MenuIndex);
        if (!Until([] { return PanelRoom::instance.Get() && GameManager::Instance.Get(); }, 10)) return Failed("the menu did not open");
        PanelRoom& panel = *PanelRoom::instance.Get();
        panel.storeAddress = false;
        if (!options.server.empty() && panel.inputServer) panel.inputServer->SetText(options.server);
        const std::string address = panel.inputServer ? panel.inputServer->text() : NetworkClient::StoredServerAddress();
        panel.OnButtonOpen();
        const bool registered = Until(
            [] {
                NetworkClient* client = NetworkClient::instance.Get();
                return !client || client->Registered() || client->Unreachable();
            },
            15);
        NetworkClient* client = NetworkClient::instance.Get();
        if (!registered || !client || !client->Registered()) return Failed(std::string(PanelRoom::kUnreachable) + " at " + address);

        if (options.create) {
            // The room's size as the start menu would hand it over (the menu came back with
            // the room client, so this is its app state), without storing it.
            if (GameManager* app = GameManager::Instance.Get()) {
                app->SetCurrentXZ(options.width);
                app->SetCurrentY(options.height);
            }
            if (!PanelRoom::instance.Get()) return Failed("the room panel is not there");
            PanelRoom::instance->OnButtonCreate();
            if (!Until([] { return NetworkClient::instance.Get() && !NetworkClient::instance->roomCode.empty(); }, 15)) {
                return Failed("the game server made no room");
            }
            std::cout << "room " << NetworkClient::instance->roomCode << std::endl;
        } else {
            PanelRoom* reloaded = PanelRoom::instance.Get();
            if (!reloaded || !reloaded->inputcode) return Failed("the room panel is not there");
            reloaded->inputcode->SetText(options.code);
            reloaded->OnButtonJoinRoom();
        }
        // The creator waits for a second player; the joiner for the server's answer.
        const bool inScene = Until(
            [] {
                NetworkClient* c = NetworkClient::instance.Get();
                return !c || !c->joinRefusal.empty() || !c->roomEnd.empty() || (OnlineControl::instance.Get() && GridBuild::Instance.Get());
            },
            options.create ? 600 : 15);
        client = NetworkClient::instance.Get();
        if (!client) return Failed("the connection to the game server was lost");
        if (!client->joinRefusal.empty()) return Failed(PanelRoom::RefusalText(client->joinRefusal));
        if (!client->roomEnd.empty()) return Failed(client->roomEnd);
        if (!inScene) return Failed(options.create ? "nobody joined the room" : "the game server did not answer the join");
        return Play();
    }

private:
    struct TrackEnd {
        track_plan::Cell cell;
        track_plan::Heading heading = 0;
        bool finished = false;
    };

    bool RoomGone() const {
        NetworkClient* client = NetworkClient::instance.Get();
        return !client || !client->InRoom() || !client->roomEnd.empty() || !OnlineControl::instance.Get();
    }

    static bool Rejoining() {
        NetworkClient* client = NetworkClient::instance.Get();
        return client && client->Rejoining();
    }

    // Why the room ended before its race, as the player is told.
    static std::string WhyRoomEnded() {
        NetworkClient* client = NetworkClient::instance.Get();
        return client && !client->roomEnd.empty() ? client->roomEnd : "the room ended before the race";
    }

    // Follows the placed pieces in placing order from the start gate to where the run ends.
    bool ReadTrack(track_plan::Grid& plan, TrackEnd& end) {
        if (!builder_.ReadGrid(plan)) return false;
        end = TrackEnd{plan.start, plan.startHeading, false};
        engine::Transform* placed = builder_.grid().PlacedObjects();
        bool advanced = true;
        std::vector<bool> used(placed->childCount(), false);
        while (advanced && !end.finished) {
            advanced = false;
            for (std::size_t i = 0; i < placed->childCount(); ++i) {
                GameObject& object = placed->GetChild(i)->gameObject();
                const int piece = PieceIndex(object.name());
                if (piece < 0 || used[i]) continue;
                const track_plan::Cell origin = builder_.CellOf(object.transform().position());
                const track_plan::Heading heading = HeadingOf(object.transform().forward());
                if (!(track_plan::EntryOf(piece, origin, heading) == end.cell)) continue;
                const track_plan::Exit exit = track_plan::ExitOf(piece, origin, heading);
                used[i] = true;
                end.cell = exit.next;
                end.heading = exit.heading;
                end.finished = exit.next == plan.finish && exit.heading == plan.finishHeading;
                advanced = true;
                break;
            }
        }
        return true;
    }

    void DeclareReady() {
        if (ready_) return;
        ready_ = true;
        if (OnlineControl* control = OnlineControl::instance.Get(); control && control->toggleReady) control->toggleReady->SetIsOn(true);
    }

    void PassTurn() {
        if (OnlineControl* control = OnlineControl::instance.Get(); control && control->activeCd()) control->OnCancelCd();
    }

    // The player's own turn: the next piece of a run to the finish among those on offer.
    bool PlayTurn() {
        track_plan::Grid plan;
        TrackEnd end;
        if (!ReadTrack(plan, end)) return false;
        if (end.finished) {
            DeclareReady();
            PassTurn();
            return true;
        }
        plan.start = end.cell;
        plan.startHeading = end.heading;
        bool anyRoute = false;
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            const std::vector<track_plan::Placement> route = track_plan::Plan(plan, seed);
            if (route.empty()) continue;
            anyRoute = true;
            if (builder_.SlotOffering(route.front().piece) < 0) continue;
            return Place(route.front());
        }
        InventoryGame& supply = builder_.supply();
        if (anyRoute && supply.GetRandomLength() > 0) {
            const auto before = supply.randomItemsIndex;
            const int left = supply.GetRandomLength();
            if (!builder_.Press("BtnRandom")) return false;
            // The room answers with the new offer and the cost.
            Until([&] { return supply.GetRandomLength() != left || supply.randomItemsIndex != before || RoomGone(); }, 5);
            return true;
        }
        // No run to the finish is left (or none on offer with no re-rolls): race what stands.
        if (!anyRoute) DeclareReady();
        PassTurn();
        return true;
    }

    bool Place(const track_plan::Placement& step) {
        engine::Transform* placed = builder_.grid().PlacedObjects();
        const std::size_t before = placed->childCount();
        if (!builder_.Hold(step)) return false;
        if (!builder_.Press("BtnApply")) return false;
        // The server places the piece on both grids (after a drop, once the seat is back).
        return Until([&] { return placed->childCount() > before || RoomGone() || Rejoining(); }, 10);
    }

    int Play() {
        const auto deadline = Clock::now() + std::chrono::minutes(10);
        while (true) {
            if (Clock::now() > deadline) return Failed("the room did not start its race in time");
            ControlGameUI* race = ControlGameUI::Instance.Get();
            if (race && race->isStart) break;
            if (RoomGone()) return Failed(WhyRoomEnded());
            OnlineControl* control = OnlineControl::instance.Get();
            // While the connection is being made again no turn is played: the room hears nothing.
            if (control->activeCd() && !builder_.controller().isBuild() && !Rejoining()) {
                // A turn cut short by the room ending fails for that reason.
                if (!PlayTurn()) return Failed(RoomGone() ? WhyRoomEnded() : error_.empty() ? "a turn could not be played" : error_);
                error_.clear();
                continue;
            }
            builder_.Frame();
            std::this_thread::sleep_for(kNetworkPause);
        }
        PrintPieces();
        // The race needs nothing from the room: it runs on game time alone, until both cars
        // have arrived or the fail-safe has taken them out.
        const int steps = static_cast<int>(kLongestRace / kFrame);
        for (int step = 0; step < steps && !(CarDone(0) && CarDone(1)); ++step) engine_->Step(kFrame);
        GameObject* results = GameObject::Find("ResultsPanel");
        if (!results || !results->activeSelf()) return Failed("the player's car did not reach the finish in time");
        for (const std::string& line : headless_game::PanelTexts(results->transform())) std::cout << line << "\n";
        PrintCars();
        std::cout.flush();
        if (OnlineControl* control = OnlineControl::instance.Get()) control->OnLeftRoom();
        builder_.Frame(2);
        return 0;
    }

    static bool CarArrived(int index) {
        const StartPoint* start = StartPoint::Instance.Get();
        const EndPoint* finish = EndPoint::Instance.Get();
        const CarAI* car = start ? start->GetPlayers(index) : nullptr;
        if (!car || !finish) return false;
        return std::any_of(finish->playerComplete.begin(), finish->playerComplete.end(),
                           [car](const auto& arrived) { return arrived.Get() == car; });
    }

    static bool CarDone(int index) {
        const StartPoint* start = StartPoint::Instance.Get();
        return CarArrived(index) || CarProgress::IsOut(start ? start->GetPlayers(index) : nullptr);
    }

    // One line per car, by the room's car numbers: the same on both screens of one race.
    static void PrintCars() {
        const StartPoint* start = StartPoint::Instance.Get();
        for (int i = 0; i < 2; ++i) {
            const CarAI* car = start ? start->GetPlayers(i) : nullptr;
            const CarRaceLog* log = car ? car->GetComponent<CarRaceLog>() : nullptr;
            if (log) std::cout << "car " << i << " " << log->Line(CarArrived(i)) << "\n";
        }
    }

    void PrintPieces() {
        engine::Transform* placed = builder_.grid().PlacedObjects();
        for (std::size_t i = 0; i < placed->childCount(); ++i) {
            GameObject& object = placed->GetChild(i)->gameObject();
            if (PieceIndex(object.name()) < 0) continue;
            const track_plan::Cell cell = builder_.CellOf(object.transform().position());
            const int yaw = HeadingOf(object.transform().forward()) * 90;
            std::cout << "piece " << object.name() << " " << cell.column << " " << cell.row << " " << cell.level << " " << yaw << "\n";
        }
        std::cout.flush();
    }

    std::unique_ptr<engine::Engine> engine_;
    std::string error_;
    TrackBuilder builder_;
    bool ready_ = false;
};

}  // namespace

int Main(const std::vector<std::string>& args) {
    Options options;
    if (args.empty()) return Bad("--online needs create or join");
    std::size_t i = 0;
    if (args[0] == "create") {
        options.create = true;
    } else if (args[0] == "join") {
        if (args.size() < 2 || args[1].empty() || args[1][0] == '-') return Bad("join needs a room code");
        options.code = args[1];
        i = 1;
    } else {
        return Bad("--online needs create or join, not " + args[0]);
    }
    for (++i; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--server") {
            if (i + 1 >= args.size()) return Bad("--server needs an address");
            options.server = args[++i];
            // The forms a socket.io client takes: ws, wss, http or https, host, port and path
            // (the path defaults to /socket.io/); the room client reads it the same way.
            if (const auto address = net::ParseServerAddress(options.server); !address.ok()) {
                return Bad("--server needs a ws://, wss://, http:// or https:// address (" + address.error() + ")");
            }
        } else if (options.create && (arg == "--width" || arg == "--height")) {
            if (!ReadInt(args, i, arg == "--width" ? options.width : options.height)) return Bad(arg + " needs a whole number");
        } else {
            return Bad("unknown argument " + arg);
        }
    }
    if (const std::string bad = headless_game::CheckSize(options.width, options.height); !bad.empty()) return Bad(bad);
    if (!std::getenv("GRIDRACER_ONLINE_LOG")) engine::Log::SetQuiet(true);
    RoomPlayer player;
    return player.Run(options);
}

}  // namespace online_command
