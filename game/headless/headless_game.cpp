#include "game/headless/headless_game.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/math/mathf.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/slot_item.h"
#include "engine/services/log.h"
#include "game/build/id_game_object.h"
#include "game/build/set_line_track.h"
#include "game/headless/frame_clock.h"
#include "game/headless/track_builder.h"
#include "game/headless/supply_builder.h"
#include "game/headless/track_document.h"
#include "game/headless/track_plan.h"
#include "game/race/car_ai.h"
#include "game/race/car_progress.h"
#include "game/race/car_race_log.h"
#include "game/race/control_game_ui.h"
#include "game/race/end_point.h"
#include "game/race/start_point.h"
#include "game/scenes/game_scene.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

using engine::GameObject;
using engine::Vector3;

namespace headless_game {

namespace {

// Building glides and turns the controller on frame time: coarser frames settle it sooner.
constexpr float kBuildFrame = 1.0f / 30.0f;
// The race runs one physics step per frame.
constexpr float kRaceFrame = 0.02f;

void CollectTexts(const engine::Transform& node, std::vector<std::string>& out) {
    const GameObject& object = node.gameObject();
    // Captions name what the lines show; they are no results of their own.
    if (!object.activeSelf() || object.GetComponent<engine::ui::Button>() || object.tag() == "Caption") return;
    if (const auto* text = object.GetComponent<engine::ui::Text>(); text && !text->text.empty()) out.push_back(text->text);
    for (std::size_t i = 0; i < node.childCount(); ++i) CollectTexts(*node.GetChild(i), out);
}

}  // namespace

std::vector<std::string> PanelTexts(const engine::Transform& node) {
    std::vector<std::string> texts;
    CollectTexts(node, texts);
    return texts;
}

std::string CheckSize(int width, int height) {
    if (width < 4 || width > 20 || width % 2 != 0) return "width must be an even number from 4 to 20";
    if (height < 1 || height > 3) return "height must be a number from 1 to 3";
    return {};
}

namespace {

// The menu's app state with the chosen size, then the game scene; with a document, the game
// scene opens it as the save list does.
bool OpenGameScene(TrackBuilder& player, const Options& options, const nlohmann::ordered_json* document, Result& result) {
    GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
    app.SetCurrentXZ(options.width);
    app.SetCurrentY(options.height);
    if (document) app.saveDict = *document;
    player.Frame();
    game_scene::Register();
    engine::Random::InitState(options.seed);
    engine::SceneManager::LoadScene(GameUtils::GameIndex);
    player.Frame(2);
    if (!GridBuild::Instance.Get() || !ItemBuild::Instance.Get() || !InventoryGame::Instance.Get()) {
        result.error = "the game scene did not start";
        return false;
    }
    return true;
}

}  // namespace

namespace {
// One new game: the track laid from its offers, then the race.
Result PlayOne(const Options& options);
// The seeds of the new games a player starts after one whose track could not be joined.
constexpr std::uint32_t kNewGameSeedStep = 7919u;
}  // namespace

Result Play(const Options& options) {
    if (std::string bad = CheckSize(options.width, options.height); !bad.empty()) {
        Result result;
        result.error = bad;
        return result;
    }
    // A player whose track the offers could not join starts a new game: new gates, new
    // offers.
    Result result;
    for (int game = 0; game < std::max(options.newGames, 1); ++game) {
        Options next = options;
        next.seed = options.seed + static_cast<std::uint32_t>(game) * kNewGameSeedStep;
        result = PlayOne(next);
        result.newGames = game + 1;
        if (result.built) break;
    }
    return result;
}

namespace {

// The headless game draws nothing: no particles to move.
engine::EngineOptions NothingDrawn() { return {.simulateParticles = false}; }

Result PlayOne(const Options& options) {
    Result result;
    auto engine = std::make_unique<engine::Engine>(NothingDrawn());
    TrackBuilder player(*engine, result.error, kBuildFrame);
    if (!OpenGameScene(player, options, nullptr, result)) return result;

    // The track comes from the supply's own offers, piece by piece, as a player lays it.
    track_plan::Grid grid;
    if (!player.ReadGrid(grid)) return result;
    supply_builder::Options build;
    build.style = options.playerLike ? supply_builder::Style::Winding : supply_builder::Style::Direct;
    build.seed = options.seed;
    const supply_builder::Outcome laid = supply_builder::Build(player, grid, build);
    const std::vector<track_plan::Placement>& route = laid.pieces;
    for (const track_plan::Placement& p : route) result.kinds[static_cast<std::size_t>(p.piece)] = true;
    result.pieces = static_cast<int>(route.size());
    if (!laid.joined) {
        result.track = track_document::Describe(route);
        if (result.error.empty()) result.error = "the track did not reach the finish gate";
        return result;
    }
    result.track = track_document::Describe(route);
    result.built = true;
    if (options.afterBuild) options.afterBuild(*engine);
    Race(*engine, options, result);
    return result;
}

}  // namespace

Result PlaySave(const nlohmann::ordered_json& document, const Options& options) {
    Result result;
    auto engine = std::make_unique<engine::Engine>(NothingDrawn());
    TrackBuilder player(*engine, result.error, kBuildFrame);
    player.UseClock(options.clock.get());
    std::string refusal;
    const engine::Log::Sink previous = engine::Log::SetSink([&refusal, &previous](std::string_view line) {
        if (refusal.empty() && line.find("cannot open the save") != std::string_view::npos) refusal = std::string(line);
        if (previous) previous(line);
    });
    const bool opened = OpenGameScene(player, options, &document, result);
    engine::Log::SetSink(previous);
    if (!opened) return result;
    const GameManager* app = GameManager::Instance.Get();
    if (!app || app->saveDict.is_null()) {
        result.error = refusal.empty() ? "the game did not open the save" : refusal;
        return result;
    }
    if (const SetLineTrack* path = SetLineTrack::Instance.Get()) {
        for (std::size_t i = 0; i < path->transform().childCount(); ++i) {
            const auto* id = path->transform().GetChild(i)->gameObject().GetComponent<IdGameObject>();
            if (id && id->id >= 0 && id->id < 11) {
                ++result.pieces;
                result.kinds[static_cast<std::size_t>(id->id)] = true;
            }
        }
    }
    result.built = true;
    if (options.afterBuild) options.afterBuild(*engine);
    Race(*engine, options, result);
    return result;
}

void Race(engine::Engine& engine, const Options& options, Result& result) {
    StartPoint* start = StartPoint::Instance.Get();
    if (!start || !start->GetPlayers(0) || !start->GetPlayers(1)) {
        result.error = "the start gate has no cars";
        return;
    }
    TrackBuilder player(engine, result.error, kBuildFrame);
    player.UseClock(options.clock.get());
    result.playerId = start->playerId;
    if (options.startAsRoom) {
        ControlGameUI* race = ControlGameUI::Instance.Get();
        if (!race) {
            result.error = "the game scene has no race interface";
            return;
        }
        race->ButtonStartRace();
    } else if (!player.Press("BtnStartRace")) {
        return;
    }
    const float frame = options.raceFrame > 0.0f ? options.raceFrame : kRaceFrame;
    const int steps = static_cast<int>(std::ceil(options.raceSeconds / frame));
    FrameClock* clock = options.clock.get();
    const auto arrived = [start](int i) {
        const EndPoint* finish = EndPoint::Instance.Get();
        if (!finish) return false;
        for (const auto& car : finish->playerComplete) {
            if (car.Get() == start->GetPlayers(i)) return true;
        }
        return false;
    };
    const auto done = [&](int i) { return arrived(i) || CarProgress::IsOut(start->GetPlayers(i)); };
    if (clock) {
        while (result.raceSeconds < options.raceSeconds && !(done(0) && done(1))) {
            const float next = clock->Next();
            engine.Step(next);
            result.raceSeconds += next;
        }
    } else {
        for (int step = 0; step < steps && !(done(0) && done(1)); ++step) {
            engine.Step(frame);
            result.raceSeconds += frame;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const auto car = static_cast<std::size_t>(i);
        result.finished[car] = arrived(i);
        const CarProgress* progress = CarProgress::Of(start->GetPlayers(i));
        result.out[car] = progress && progress->isOut;
        result.respawns[car] = progress ? progress->respawns : 0;
    }
    for (int i = 0; i < 2; ++i) {
        const Vector3 at = start->GetPlayers(i)->transform().position();
        char text[64];
        std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", at.x, at.y, at.z);
        result.carsAtEnd[static_cast<std::size_t>(i)] = text;
        if (const auto* log = start->GetPlayers(i)->GetComponent<CarRaceLog>()) {
            result.carLines[static_cast<std::size_t>(i)] = log->Line(result.finished[static_cast<std::size_t>(i)]);
        }
    }
    if (GameObject* panel = GameObject::Find("ResultsPanel"); panel && panel->activeSelf()) result.results = PanelTexts(panel->transform());
    if (options.afterRace) options.afterRace(engine);
}

}  // namespace headless_game
