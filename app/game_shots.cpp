#include "app/game_shots.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/math/mathf.h"
#include "engine/render/camera_target.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/slot_item.h"
#include "game/headless/track_plan.h"
#include "game/race/control_game_ui.h"
#include "game/race/end_point.h"
#include "game/race/start_point.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

using engine::GameObject;
using engine::Vector3;

namespace game_shots {

namespace {

// A grid big enough to look like a game and small enough that the race ends soon.
constexpr int kGridWidth = 8;
constexpr int kGridLevels = 1;
// Places the gates and a stack so that the track runs down the middle of the view, clear of
// the controls on both sides, and picks up the stack on the way.
constexpr std::uint32_t kSceneSeed = 2;
// Pieces applied before the build picture; the next one is held over its cell.
constexpr int kPiecesBeforeShot = 2;
// The controller glides on frame time: coarse frames bring it to rest in few drawn frames.
constexpr float kBuildFrame = 1.0f / 15.0f;
// Race frames of five physics steps each: the cars drive the same, far fewer pictures are
// drawn on the way to the finish.
constexpr float kRaceFrame = 0.1f;
// Game seconds into the race for its picture: both cars are well on their way.
constexpr float kRaceShotSeconds = 3.0f;
// The race is given up after this much game time.
constexpr float kRaceLimitSeconds = 240.0f;

// Plays the build screen through its buttons, the way a player's taps reach them.
class Builder {
public:
    Builder(engine::Engine& engine, std::string& error) : engine_(engine), error_(error) {}

    void Frame(int count = 1) { engine_.StepFrames(count, kBuildFrame); }

    bool Press(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
        if (!button || !button->IsInteractable() || !object->activeInHierarchy()) return Fail("the button " + name + " cannot be pressed");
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
    // group, as a player re-rolling until it comes would get it.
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
        for (int n = 0; n < 1000; ++n) {
            const bool there = Vector3::Distance(controller().transform().position(), controller().moveToPosition()) < 1e-6f;
            const bool turned = engine::Quaternion::Angle(controller().transform().rotation(), controller().targetRotation) < 0.01f;
            Frame();
            if (there && turned) return true;
        }
        return Fail("the piece in hand never came to rest");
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

    // The direction pad and level buttons, one cell at a time (the build camera looks along +z).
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
        return Fail("the piece in hand could not be brought to its cell");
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

    // Takes the piece from the supply and holds it on its planned cell and heading.
    bool Hold(const track_plan::Placement& step) {
        const int slot = SlotOffering(step.piece);
        if (slot < 0) return Fail("piece " + std::to_string(step.piece) + " is not on offer");
        if (!Press("ItemSlot" + std::to_string(slot))) return false;
        Frame();
        if (!controller().isBuild()) return Fail("taking a piece from the supply started no placement");
        if (!TurnTo(step.heading) || !MoveTo(step.origin)) return false;
        Frame();
        if (!controller().CheckAllCellIsEmpty()) return Fail("the planned cells are taken");
        return true;
    }

    // Applies the piece in hand, with the supply's next offer steered toward nextPiece.
    bool Apply(int nextPiece) {
        if (nextPiece >= 0) SteerNextOffer(nextPiece);
        const std::size_t before = grid().PlacedObjects()->childCount();
        if (!Press("BtnApply")) return false;
        Frame();
        if (controller().isBuild() || grid().PlacedObjects()->childCount() != before + 1) return Fail("the apply button placed nothing");
        return true;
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

track_plan::Cell Ahead(const track_plan::Cell& c, track_plan::Heading h) {
    static constexpr int dx[4] = {0, 1, 0, -1};
    static constexpr int dz[4] = {1, 0, -1, 0};
    return {c.column + dx[h], c.row + dz[h], c.level};
}

// The grid as the track planner needs it: taken cells and the two gates.
bool ReadGrid(Builder& builder, track_plan::Grid& plan) {
    GridBuild& grid = builder.grid();
    plan.width = static_cast<int>(std::lround(grid.SizeXZ() / GridBuild::size));
    plan.levels = static_cast<int>(std::lround(grid.SizeY() / GridBuild::high));
    plan.taken.assign(static_cast<std::size_t>(plan.width * plan.width * plan.levels), false);
    for (int level = 0; level < plan.levels; ++level) {
        for (int row = 0; row < plan.width; ++row) {
            for (int column = 0; column < plan.width; ++column) {
                const track_plan::Cell c{column, row, level};
                const int n = grid.GetCellHasObject(builder.PointOf(c));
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
    if (!start || !finish) return builder.Fail("the new game has no start or finish gate");
    // Both gates face out of the grid: the cars leave the start inwards and drive out through
    // the finish.
    plan.startHeading = (HeadingOf(start->transform().forward()) + 2) % 4;
    plan.start = Ahead(builder.CellOf(start->transform().position()), plan.startHeading);
    plan.finish = builder.CellOf(finish->transform().position());
    plan.finishHeading = HeadingOf(finish->transform().forward());
    return true;
}

}  // namespace

bool Take(int width, int height, const Keep& keep, std::string& error) {
    engine::Engine engine({.headless = false, .screenWidth = width, .screenHeight = height});
    engine.Module<engine::Renderer>();
    auto& interface = engine.Module<engine::ui_draw::UiRenderer>();
    Builder builder(engine, error);

    // The menu's choice of grid, then a new offline game.
    GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
    app.SetCurrentXZ(kGridWidth);
    app.SetCurrentY(kGridLevels);
    builder.Frame();
    scene_list::RegisterAll();
    engine::Random::InitState(kSceneSeed);
    engine::SceneManager::LoadScene(GameUtils::GameIndex);
    builder.Frame(2);
    engine::Camera* camera = engine::Camera::main();
    if (!GridBuild::Instance.Get() || !ItemBuild::Instance.Get() || !InventoryGame::Instance.Get() || !camera) {
        error = "the game scene did not come up";
        return false;
    }
    auto target = std::make_shared<engine::RenderTexture>(width, height);
    engine::SetTargetTexture(*camera, target);
    interface.target = target;

    // Draws one more frame and hands it over.
    auto shoot = [&](const std::string& view, float frameSeconds) {
        engine.Step(frameSeconds);
        if (keep(view, *target->ReadPixelsRGB24())) return true;
        if (error.empty()) error = "the " + view + " picture was not kept";
        return false;
    };

    track_plan::Grid grid;
    if (!ReadGrid(builder, grid)) return false;
    std::vector<track_plan::Placement> route;
    // A few seeds in case the first lays no track between the gates.
    for (std::uint32_t seed = 1; seed < 8 && route.empty(); ++seed) route = track_plan::Plan(grid, seed);
    if (route.size() <= static_cast<std::size_t>(kPiecesBeforeShot)) {
        error = "no track long enough fits between the gates";
        return false;
    }

    // Building: the first piece comes through a re-roll of the supply, the others through the
    // offer each apply draws.
    if (builder.SlotOffering(route.front().piece) < 0) {
        builder.SteerNextOffer(route.front().piece);
        if (!builder.Press("BtnRandom")) return false;
        builder.Frame();
    }
    for (std::size_t n = 0; n < route.size(); ++n) {
        if (!builder.Hold(route[n])) return false;
        // The piece in hand over free cells shows the can-build look.
        if (n == static_cast<std::size_t>(kPiecesBeforeShot) && !shoot("game_build", kBuildFrame)) return false;
        if (!builder.Apply(n + 1 < route.size() ? route[n + 1].piece : -1)) return false;
    }

    // The race, until the player's car arrived.
    StartPoint* start = StartPoint::Instance.Get();
    if (!start || !start->GetPlayers(0) || !start->GetPlayers(1)) {
        error = "the start gate has no cars";
        return false;
    }
    CarAI* playerCar = start->GetPlayers(start->playerId);
    if (!builder.Press("BtnStartRace")) return false;
    bool raceShot = false;
    bool arrived = false;
    for (float seconds = 0.0f; seconds < kRaceLimitSeconds && !arrived; seconds += kRaceFrame) {
        if (!raceShot && seconds >= kRaceShotSeconds) {
            if (!shoot("game_race", kRaceFrame)) return false;
            raceShot = true;
            continue;
        }
        engine.Step(kRaceFrame);
        if (const EndPoint* finish = EndPoint::Instance.Get()) {
            for (const auto& car : finish->playerComplete) arrived = arrived || car.Get() == playerCar;
        }
    }
    GameObject* results = GameObject::Find("ResultsPanel");
    if (!arrived || !results || !results->activeInHierarchy()) {
        error = "the player's car did not reach the finish within " + std::to_string(static_cast<int>(kRaceLimitSeconds)) + " s";
        return false;
    }
    // The finish effect plays a moment over the track behind the panel.
    engine.StepFrames(5, kRaceFrame);
    return shoot("game_results", kRaceFrame);
}

std::vector<std::string> Write(const std::filesystem::path& folder, int width, int height, std::string& error) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> written;
    const bool played = Take(
        width, height,
        [&](const std::string& view, const engine::Texture2D& picture) {
            const std::string path = (folder / (view + "_" + size + ".png")).string();
            if (!engine::png::Write(path, picture)) {
                error = "cannot write " + path;
                return false;
            }
            written.push_back(path);
            return true;
        },
        error);
    return played ? written : std::vector<std::string>{};
}

}  // namespace game_shots
