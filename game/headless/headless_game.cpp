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
#include "game/headless/track_plan.h"
#include "game/race/car_ai.h"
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
// A car moves at most 0.6 units per second: a longer jump in one step is a respawn.
constexpr float kRespawnJump = 0.05f;

// Plays the build screen through its buttons. Every operation answers false with a reason
// when the screen does not let it happen.
class Player {
public:
    Player(engine::Engine& engine, std::string& error) : engine_(engine), error_(error) {}

    void Frame(int count = 1) { engine_.StepFrames(count, kBuildFrame); }

    bool Press(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
        if (!button || !button->IsInteractable() || !object->activeInHierarchy()) return Fail("button " + name + " cannot be pressed");
        button->Press();
        return true;
    }

    ItemBuild& controller() { return *ItemBuild::Instance.Get(); }
    GridBuild& grid() { return *GridBuild::Instance.Get(); }
    InventoryGame& supply() { return *InventoryGame::Instance.Get(); }

    int SlotOffering(int piece) {
        for (int slot = 0; slot < 3; ++slot) {
            engine::Transform* child = supply().transform().GetChild(static_cast<std::size_t>(slot));
            auto* item = child ? child->gameObject().GetComponent<SlotItem>() : nullptr;
            if (item && item->idItem == piece) return slot;
        }
        return -1;
    }

    // Seeds the random source so that the supply's next draw of three offers piece in its
    // group: the dice as this player chooses them.
    void SteerNextOffer(int piece) {
        const int slot = piece < 2 ? 0 : (piece < 5 ? 1 : 2);
        for (std::uint32_t seed = 1; seed < 100000; ++seed) {
            engine::Random::InitState(seed + steer_);
            const std::array<int, 3> draw{engine::Random::Range(0, 2), engine::Random::Range(2, 5), engine::Random::Range(5, 11)};
            if (draw[static_cast<std::size_t>(slot)] == piece) {
                engine::Random::InitState(seed + steer_);
                steer_ += 7919;
                return;
            }
        }
    }

    bool Settle() {
        for (int n = 0; n < 2000; ++n) {
            const bool there = Vector3::Distance(controller().transform().position(), controller().moveToPosition()) < 1e-6f;
            const bool turned = engine::Quaternion::Angle(controller().transform().rotation(), controller().targetRotation) < 0.01f;
            Frame();
            if (there && turned) return true;
        }
        return Fail("the piece never came to rest");
    }

    track_plan::Cell CellOf(const Vector3& p) {
        const float half = grid().SizeXZ() * 0.5f;
        const Vector3 o = grid().transform().position();
        return {static_cast<int>(std::lround((p.x - (o.x - half)) / GridBuild::size)),
                static_cast<int>(std::lround((p.z - (o.z - half)) / GridBuild::size)),
                static_cast<int>(std::lround((p.y - o.y) / GridBuild::high))};
    }
    Vector3 PointOf(const track_plan::Cell& c) {
        const float half = grid().SizeXZ() * 0.5f;
        const Vector3 o = grid().transform().position();
        return grid().GetNearestPointOnGrid(
            Vector3(o.x - half + GridBuild::size * static_cast<float>(c.column), o.y + GridBuild::high * static_cast<float>(c.level),
                    o.z - half + GridBuild::size * static_cast<float>(c.row)));
    }

    // The direction pad and level buttons, one cell at a time (the camera looks along +z).
    bool MoveTo(const track_plan::Cell& target) {
        for (int guard = 0; guard < 200; ++guard) {
            const track_plan::Cell at = CellOf(controller().transform().position());
            if (at == target) return true;
            bool pressed = false;
            if (at.column < target.column) pressed = Press("BtnMoveRight");
            else if (at.column > target.column) pressed = Press("BtnMoveLeft");
            else if (at.row < target.row) pressed = Press("BtnMoveUp");
            else if (at.row > target.row) pressed = Press("BtnMoveDown");
            else if (at.level < target.level) pressed = Press("BtnLevelUp");
            else pressed = Press("BtnLevelDown");
            if (!pressed || !Settle()) return false;
        }
        return Fail("the piece could not be moved to its cell");
    }

    bool TurnTo(int heading) {
        const float yaw = 90.0f * static_cast<float>(heading);
        for (int guard = 0; guard < 4; ++guard) {
            const float now = controller().targetRotation.eulerAngles().y;
            if (std::fabs(engine::Mathf::DeltaAngle(now, yaw)) < 1.0f) return Settle();
            if (!Press("BtnTurnLeft")) return false;
        }
        return Settle();
    }

    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

private:
    engine::Engine& engine_;
    std::string& error_;
    std::uint32_t steer_ = 0;
};

track_plan::Heading HeadingOf(const Vector3& forward) {
    if (forward.z > 0.5f) return 0;
    if (forward.x > 0.5f) return 1;
    if (forward.z < -0.5f) return 2;
    return 3;
}

track_plan::Cell Step(const track_plan::Cell& c, track_plan::Heading h) {
    static constexpr int dx[4] = {0, 1, 0, -1};
    static constexpr int dz[4] = {1, 0, -1, 0};
    return {c.column + dx[h], c.row + dz[h], c.level};
}

// The grid as the planner sees it: taken cells and the two gates.
bool ReadGrid(Player& player, track_plan::Grid& plan, std::string& error) {
    GridBuild& grid = player.grid();
    plan.width = static_cast<int>(std::lround(grid.SizeXZ() / GridBuild::size));
    plan.levels = static_cast<int>(std::lround(grid.SizeY() / GridBuild::high));
    plan.taken.assign(static_cast<std::size_t>(plan.width * plan.width * plan.levels), false);
    for (int level = 0; level < plan.levels; ++level) {
        for (int row = 0; row < plan.width; ++row) {
            for (int column = 0; column < plan.width; ++column) {
                const track_plan::Cell c{column, row, level};
                const int n = grid.GetCellHasObject(player.PointOf(c));
                if (n >= 0 && grid.hadObject[static_cast<std::size_t>(n)]) plan.taken[static_cast<std::size_t>(plan.Index(c))] = true;
            }
        }
    }
    GameObject* start = nullptr;
    GameObject* finish = nullptr;
    engine::Transform* placed = grid.PlacedObjects();
    for (std::size_t i = 0; i < placed->childCount(); ++i) {
        GameObject& g = placed->GetChild(i)->gameObject();
        if (g.name() == "StartGate") start = &g;
        if (g.name() == "FinishGate") finish = &g;
    }
    if (!start || !finish) {
        error = "the new game has no start or finish gate";
        return false;
    }
    // Both gates face out of the grid: the cars leave the start inwards and drive out
    // through the finish.
    const track_plan::Heading out = HeadingOf(start->transform().forward());
    plan.startHeading = (out + 2) % 4;
    plan.start = Step(player.CellOf(start->transform().position()), plan.startHeading);
    plan.finish = player.CellOf(finish->transform().position());
    plan.finishHeading = HeadingOf(finish->transform().forward());
    return true;
}

// Takes the piece from the supply, brings it to its cell and heading, and applies it; the
// next offer is steered toward the piece after it.
bool Place(Player& player, const track_plan::Placement& step, int nextPiece) {
    const int slot = player.SlotOffering(step.piece);
    if (slot < 0) return player.Fail("piece " + std::to_string(step.piece) + " is not on offer");
    if (!player.Press("ItemSlot" + std::to_string(slot))) return false;
    player.Frame();
    if (!player.controller().isBuild()) return player.Fail("taking a piece from the supply started no placement");
    if (!player.TurnTo(step.heading) || !player.MoveTo(step.origin)) return false;
    player.Frame();
    if (!player.controller().CheckAllCellIsEmpty()) return player.Fail("the planned cells are not free");
    if (nextPiece >= 0) player.SteerNextOffer(nextPiece);
    const std::size_t before = player.grid().PlacedObjects()->childCount();
    if (!player.Press("BtnApply")) return false;
    player.Frame();
    if (player.controller().isBuild() || player.grid().PlacedObjects()->childCount() != before + 1) {
        return player.Fail("apply placed nothing");
    }
    return true;
}

void CollectTexts(const engine::Transform& node, std::vector<std::string>& out) {
    const GameObject& object = node.gameObject();
    if (!object.activeSelf() || object.GetComponent<engine::ui::Button>()) return;
    if (const auto* text = object.GetComponent<engine::ui::Text>(); text && !text->text.empty()) out.push_back(text->text);
    for (std::size_t i = 0; i < node.childCount(); ++i) CollectTexts(*node.GetChild(i), out);
}

}  // namespace

std::string CheckSize(int width, int height) {
    if (width < 4 || width > 20 || width % 2 != 0) return "width must be an even number from 4 to 20";
    if (height < 1 || height > 3) return "height must be a number from 1 to 3";
    return {};
}

Result Play(const Options& options) {
    Result result;
    if (std::string bad = CheckSize(options.width, options.height); !bad.empty()) {
        result.error = bad;
        return result;
    }
    auto engine = std::make_unique<engine::Engine>();
    Player player(*engine, result.error);

    // The menu's app state with the chosen size, then the game scene.
    GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
    app.SetCurrentXZ(options.width);
    app.SetCurrentY(options.height);
    player.Frame();
    game_scene::Register();
    engine::Random::InitState(options.seed);
    engine::SceneManager::LoadScene(GameUtils::GameIndex);
    player.Frame(2);
    if (!GridBuild::Instance.Get() || !ItemBuild::Instance.Get() || !InventoryGame::Instance.Get()) {
        result.error = "the game scene did not start";
        return result;
    }

    track_plan::Grid grid;
    if (!ReadGrid(player, grid, result.error)) return result;
    const std::vector<track_plan::Placement> route = track_plan::Plan(grid, options.seed);
    if (route.empty()) {
        result.error = "no track fits between the gates";
        return result;
    }

    // The first piece through a re-roll of the supply, the others through the offer each
    // apply draws.
    if (player.SlotOffering(route.front().piece) < 0) {
        player.SteerNextOffer(route.front().piece);
        if (!player.Press("BtnRandom")) return result;
        player.Frame();
    }
    for (std::size_t n = 0; n < route.size(); ++n) {
        const int next = n + 1 < route.size() ? route[n + 1].piece : -1;
        if (!Place(player, route[n], next)) return result;
        ++result.pieces;
        const track_plan::Placement& p = route[n];
        result.track += (n ? " " : "") + std::to_string(p.piece) + "@" + std::to_string(p.origin.column) + "," + std::to_string(p.origin.row) +
                        "," + std::to_string(p.origin.level) + ">" + std::to_string(p.heading);
        result.kinds[static_cast<std::size_t>(route[n].piece)] = true;
    }
    result.built = true;
    if (options.afterBuild) options.afterBuild(*engine);

    // The race.
    StartPoint* start = StartPoint::Instance.Get();
    if (!start || !start->GetPlayers(0) || !start->GetPlayers(1)) {
        result.error = "the start gate has no cars";
        return result;
    }
    result.playerId = start->playerId;
    if (!player.Press("BtnStartRace")) return result;
    std::array<Vector3, 2> last{start->GetPlayers(0)->transform().position(), start->GetPlayers(1)->transform().position()};
    const int steps = static_cast<int>(std::ceil(options.raceSeconds / kRaceFrame));
    for (int step = 0; step < steps; ++step) {
        engine->Step(kRaceFrame);
        result.raceSeconds += kRaceFrame;
        for (int i = 0; i < 2; ++i) {
            const Vector3 now = start->GetPlayers(i)->transform().position();
            if (Vector3::Distance(now, last[static_cast<std::size_t>(i)]) > kRespawnJump) ++result.respawns[static_cast<std::size_t>(i)];
            last[static_cast<std::size_t>(i)] = now;
        }
        const EndPoint* finish = EndPoint::Instance.Get();
        if (finish && finish->playerComplete.size() >= 2) break;
    }
    if (const EndPoint* finish = EndPoint::Instance.Get()) {
        for (const auto& car : finish->playerComplete) {
            for (int i = 0; i < 2; ++i) {
                if (car.Get() == start->GetPlayers(i)) result.finished[static_cast<std::size_t>(i)] = true;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const Vector3 at = start->GetPlayers(i)->transform().position();
        char text[64];
        std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", at.x, at.y, at.z);
        result.carsAtEnd[static_cast<std::size_t>(i)] = text;
    }
    if (GameObject* panel = GameObject::Find("ResultsPanel"); panel && panel->activeSelf()) CollectTexts(panel->transform(), result.results);
    return result;
}

}  // namespace headless_game
