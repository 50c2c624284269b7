#include "game/scenes/game_scene.h"

#include <cmath>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/device.h"
#include "engine/services/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/assets/catalogue.h"
#include "game/build/curve_bezier.h"
#include "game/build/driving_arrows.h"
#include "game/build/gates.h"
#include "game/build/remove_track.h"
#include "game/build/set_line_track.h"
#include "game/build/track_join.h"
#include "game/build/track_object.h"
#include "game/camera/flythrough.h"
#include "game/race/control_game_ui.h"
#include "tests/game/build/build_fixture.h"
#include "tests/game/scenes/build_player.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kStraight = 0, kCurveRight = 1, kCurveLeft = 3, kRampUp = 7, kRampDown = 8;

struct Gates {
    GameObject* start = nullptr;
    GameObject* finish = nullptr;
    int startRow = 0, finishRow = 0;
};

class GameSceneTest : public BuildTest {
protected:
    // The tutorial was read in an earlier game: nothing covers the build screen.
    void SetUp() override {
        BuildTest::SetUp();
        engine::SettingsStore::Default().SetInt("hadTut", 1);
    }
    // Column, row and level of a world point on the grid.
    std::array<int, 3> CellOf(const Vector3& p) {
        GridBuild& grid = *GridBuild::Instance.Get();
        const Vector3 o = grid.transform().position();
        const float half = grid.SizeXZ() * 0.5f;
        return {static_cast<int>(std::lround((p.x - (o.x - half)) / 0.1f)), static_cast<int>(std::lround((p.z - (o.z - half)) / 0.1f)),
                static_cast<int>(std::lround((p.y - o.y) / 0.08f))};
    }
    Vector3 CellPoint(int column, int row, int level) {
        GridBuild& grid = *GridBuild::Instance.Get();
        const Vector3 o = grid.transform().position();
        const float half = grid.SizeXZ() * 0.5f;
        return grid.GetNearestPointOnGrid(Vector3(o.x - half + 0.1f * column, o.y + 0.08f * level, o.z - half + 0.1f * row));
    }
    bool Taken(int column, int row, int level) {
        GridBuild& grid = *GridBuild::Instance.Get();
        return grid.hadObject[static_cast<std::size_t>(grid.GetCellHasObject(CellPoint(column, row, level)))];
    }
    Gates FindGates() {
        Gates gates;
        engine::Transform* placed = GridBuild::Instance->PlacedObjects();
        for (std::size_t i = 0; i < placed->childCount(); ++i) {
            GameObject& g = placed->GetChild(i)->gameObject();
            if (g.name() == "StartGate") gates.start = &g;
            if (g.name() == "FinishGate") gates.finish = &g;
        }
        gates.startRow = CellOf(gates.start->transform().position())[1];
        gates.finishRow = CellOf(gates.finish->transform().position())[1];
        return gates;
    }
    // A new game of width 8 and 2 levels whose start gate is on the low-x edge and whose finish
    // gate is on the high-x edge one row aside, both on level 0.
    Gates NewGameWithCrossingGates() {
        for (std::uint32_t seed = 1; seed < 20000; ++seed) {
            TearDown();
            SetUp();
            GameScene(8, 2, seed);
            Gates gates = FindGates();
            const auto s = CellOf(gates.start->transform().position());
            const auto f = CellOf(gates.finish->transform().position());
            if (s[0] == 0 && f[0] == 7 && s[2] == 0 && f[2] == 0 && std::abs(s[1] - f[1]) == 1) return gates;
        }
        ADD_FAILURE() << "no seed gives crossing gates";
        return {};
    }
};

// The desktop keys press the build screen's buttons: each moves, lifts or turns the piece in
// hand as its button does, Enter applies, Escape cancels, then pauses and resumes, Space
// starts the race.
TEST_F(GameSceneTest, DesktopKeysPressTheButtonsOnScreen) {
    GameScene(8, 3, 7);
    BuildPlayer player(engine());
    auto key = [&](engine::KeyCode code) {
        engine::Input::InjectKey(code, true);
        player.Frame();
        engine::Input::InjectKey(code, false);
        player.Frame();
    };
    player.Tap("ItemSlot0");
    ASSERT_TRUE(player.controller().isBuild());
    player.Settle();
    // Away from the grid's edges first, so that every step has room.
    player.MoveTo(3, 3, 1);
    struct Move {
        engine::KeyCode code;
        Vector3 step;
    };
    using engine::KeyCode;
    const float cell = GridBuild::size, level = GridBuild::high;
    for (const Move& move : {Move{KeyCode::D, {cell, 0, 0}}, Move{KeyCode::RightArrow, {cell, 0, 0}}, Move{KeyCode::A, {-cell, 0, 0}},
                             Move{KeyCode::LeftArrow, {-cell, 0, 0}}, Move{KeyCode::W, {0, 0, cell}}, Move{KeyCode::UpArrow, {0, 0, cell}},
                             Move{KeyCode::S, {0, 0, -cell}}, Move{KeyCode::DownArrow, {0, 0, -cell}}, Move{KeyCode::R, {0, level, 0}},
                             Move{KeyCode::F, {0, -level, 0}}, Move{KeyCode::PageUp, {0, level, 0}},
                             Move{KeyCode::PageDown, {0, -level, 0}}}) {
        SCOPED_TRACE(static_cast<int>(move.code));
        const Vector3 before = player.controller().moveToPosition();
        key(move.code);
        EXPECT_LT(Vector3::Distance(player.controller().moveToPosition(), before + move.step), 1e-4f);
        player.Settle();
    }
    // E turns clockwise seen from above (+90 degrees), Q the other way.
    const engine::Quaternion facing = player.controller().targetRotation;
    key(KeyCode::E);
    EXPECT_NEAR(engine::Quaternion::Angle(player.controller().targetRotation, facing * engine::Quaternion::Euler(0, 90, 0)), 0.0f, 0.1f);
    key(KeyCode::Q);
    key(KeyCode::Q);
    EXPECT_NEAR(engine::Quaternion::Angle(player.controller().targetRotation, facing * engine::Quaternion::Euler(0, -90, 0)), 0.0f, 0.1f);
    player.Settle();

    // Enter applies as OK does: the piece is placed exactly when it fits.
    const bool fits = player.controller().CheckAllCellIsEmpty();
    const std::size_t placed = player.grid().PlacedObjects()->childCount();
    key(KeyCode::Return);
    EXPECT_EQ(player.grid().PlacedObjects()->childCount(), placed + (fits ? 1u : 0u));
    if (player.controller().isBuild()) {
        key(KeyCode::Escape);
        EXPECT_FALSE(player.controller().isBuild());
    }

    ControlGameUI& game = *ControlGameUI::Instance.Get();
    // Space presses START as a tap does: not while the track does not join the gates.
    key(KeyCode::Space);
    EXPECT_FALSE(game.isStart);
    // With the join check out of the way, START takes the key.
    engine::Destroy(GameObject::Find("Grid")->GetComponent<TrackJoin>());
    player.Frame();
    GameObject::Find("BtnStartRace")->GetComponent<engine::ui::Button>()->interactable = true;
    key(KeyCode::Escape);
    EXPECT_TRUE(game.isPause);
    key(KeyCode::Space);
    EXPECT_FALSE(game.isStart) << "the start button is hidden under the pause menu";
    key(KeyCode::Escape);
    EXPECT_FALSE(game.isPause);
    key(KeyCode::Space);
    EXPECT_TRUE(game.isStart);
}

// The look of the piece in hand answers what apply will do, right after a turn too, before
// the piece has finished turning, and for a step toward a cell out of reach: over the cells
// of a small grid and every quarter turn.
TEST_F(GameSceneTest, ThePreviewAgreesWithApplyAfterEveryMoveAndTurn) {
    GameScene(4, 1, 11);
    BuildPlayer player(engine());
    int shownFits = 0, shownRefusals = 0;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            for (int turns = 0; turns < 5; ++turns) {
                SCOPED_TRACE(testing::Message() << column << "," << row << " turned " << turns);
                player.Tap("ItemSlot2");
                ASSERT_TRUE(player.controller().isBuild());
                player.MoveTo(column, row, 0);
                // The fifth case steps left instead of turning: off the grid from column 0.
                if (turns == 4) player.Press("BtnMoveLeft");
                for (int t = 0; t < turns % 4; ++t) player.Press("BtnTurnLeft");
                player.Frame();
                auto* preview = player.controller().PreviewHolder()->GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
                const bool fitsShown = preview->sharedMaterials == player.controller().matCanBuild;
                if (!fitsShown) {
                    EXPECT_EQ(preview->sharedMaterials, player.controller().matCantBuild);
                }
                (fitsShown ? shownFits : shownRefusals)++;
                const std::size_t before = player.grid().PlacedObjects()->childCount();
                player.Press("BtnApply");
                player.Frame();
                EXPECT_EQ(player.grid().PlacedObjects()->childCount(), before + (fitsShown ? 1u : 0u));
                if (player.controller().isBuild()) player.Press("BtnCancel");
                player.Frame();
            }
        }
    }
    EXPECT_GT(shownFits, 0);
    EXPECT_GT(shownRefusals, 0);
}

// The piece in hand keeps its road and shows, with chevrons along the road's middle, the way
// the cars will drive it: away from the end nearer the start gate.
TEST_F(GameSceneTest, ThePieceInHandShowsItsRoadAndDrivingDirection) {
    GameScene(8, 1, 5);
    BuildPlayer player(engine());
    player.Tap("ItemSlot0");
    player.Frame();
    GameObject& preview = player.controller().PreviewHolder()->GetChild(0)->gameObject();
    EXPECT_EQ(preview.GetComponent<engine::MeshRenderer>()->sharedMaterials.size(), 3u) << "road, stripes and body";
    const Vector3 gate = FindGates().start->transform().position();
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        player.Press("BtnTurnLeft");
        player.Settle();
        auto* arrows = preview.GetComponent<DrivingArrows>();
        ASSERT_NE(arrows, nullptr);
        ASSERT_EQ(arrows->chevrons().size(), 3u);
        const Vector3 first = arrows->chevrons().front()->transform().position();
        const Vector3 last = arrows->chevrons().back()->transform().position();
        EXPECT_LT(Vector3::Distance(first, gate), Vector3::Distance(last, gate));
        for (const auto& chevron : arrows->chevrons()) {
            EXPECT_GT(chevron->transform().position().y, preview.transform().position().y);
            // Each points on along the road, toward the last one.
            const Vector3 ahead = last - chevron->transform().position();
            if (ahead.magnitude() > 1e-3f) {
                EXPECT_GT(Vector3::Dot(chevron->transform().forward(), ahead.normalized()), 0.0f);
            }
        }
    }
}

// Once a track is laid, the cars come in where it breaks off, however near the start gate the
// piece's other end lies (a track that has turned back toward it).
TEST_F(GameSceneTest, ThePieceInHandPointsAwayFromWhereTheTrackBreaksOff) {
    GameScene(8, 1, 5);
    BuildPlayer player(engine());
    player.Tap("ItemSlot0");
    player.Frame();
    GameObject& preview = player.controller().PreviewHolder()->GetChild(0)->gameObject();
    auto* arrows = preview.GetComponent<DrivingArrows>();
    ASSERT_NE(arrows, nullptr);
    const Vector3 gate = FindGates().start->transform().position();
    const Vector3 first = arrows->chevrons().front()->transform().position();
    const Vector3 last = arrows->chevrons().back()->transform().position();
    ASSERT_LT(Vector3::Distance(first, gate), Vector3::Distance(last, gate));
    // The track now breaks off beyond the piece's far end.
    auto* join = player.grid().GetComponent<TrackJoin>();
    ASSERT_NE(join, nullptr);
    join->joined = false;
    join->breakPoint = last + (last - first) * 2.0f;
    player.Frame();
    const Vector3 nowFirst = arrows->chevrons().front()->transform().position();
    const Vector3 nowLast = arrows->chevrons().back()->transform().position();
    EXPECT_LT(Vector3::Distance(nowFirst, join->breakPoint), Vector3::Distance(nowLast, join->breakPoint));
    EXPECT_GT(Vector3::Dot(arrows->chevrons().front()->transform().forward(), (nowLast - nowFirst).normalized()), 0.0f);
}

TEST_F(GameSceneTest, TrackBuiltThroughTheButtonsGivesTwoConnectedLanes) {
    const Gates gates = NewGameWithCrossingGates();
    ASSERT_NE(gates.start, nullptr);
    BuildPlayer player(engine());
    GridBuild& grid = player.grid();
    const int zs = gates.startRow, ze = gates.finishRow;
    const bool shiftUp = ze > zs;

    // The supply's first offer, then a re-roll steered toward the first piece we want.
    EXPECT_EQ(engine::GameObject::Find("BtnRandom")->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()->text, "10/10");
    BuildPlayer::SteerNextOffer(kRampUp);
    player.Press("BtnRandom");
    EXPECT_EQ(player.supply().GetRandomLength(), 9);

    // Take a piece and put it back: nothing changes, the supply is usable again.
    player.TakePiece(kRampUp);
    EXPECT_TRUE(player.controller().isBuild());
    EXPECT_FALSE(engine::GameObject::Find("ItemSlot0") && engine::GameObject::Find("ItemSlot0")->GetComponent<engine::ui::Button>()->IsInteractable());
    player.Press("BtnCancel");
    player.Frame();
    EXPECT_FALSE(player.controller().isBuild());
    EXPECT_TRUE(engine::GameObject::Find("ItemSlot0")->GetComponent<engine::ui::Button>()->IsInteractable());

    struct Step {
        int piece;
        int column, row;
        float yaw;
        int next;  // the piece the apply's new offer must hold
    };
    std::vector<Step> route = {
        {kRampUp, 1, zs, 90.0f, kRampDown},
        {kRampDown, 3, zs, 90.0f, shiftUp ? kCurveLeft : kCurveRight},
        {shiftUp ? kCurveLeft : kCurveRight, 5, zs, 90.0f, shiftUp ? kCurveRight : kCurveLeft},
        {shiftUp ? kCurveRight : kCurveLeft, 5, ze, shiftUp ? 0.0f : 180.0f, kStraight},
        {kStraight, 6, ze, 90.0f, kStraight},
    };
    std::vector<GameObject*> pieces;
    for (std::size_t n = 0; n < route.size(); ++n) {
        const Step& step = route[n];
        SCOPED_TRACE(n);
        player.TakePiece(step.piece);
        player.TurnTo(step.yaw);
        if (n == 1) {
            // First onto the ramp just placed: the fit check fails and apply places nothing.
            player.MoveTo(2, zs, 0);
            player.Frame();
            auto* preview = player.controller().PreviewHolder()->GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
            EXPECT_EQ(preview->sharedMaterials, player.controller().matCantBuild);
            EXPECT_FALSE(player.controller().CheckAllCellIsEmpty());
            const std::size_t before = grid.PlacedObjects()->childCount();
            player.Press("BtnApply");
            player.Frame();
            EXPECT_EQ(grid.PlacedObjects()->childCount(), before);
            EXPECT_TRUE(player.controller().isBuild());
            // Up and down a level on the way.
            player.MoveTo(3, zs, 1);
            EXPECT_NEAR(grid.gridPlane->transform().position().y, grid.gridY[1], 1e-6f);
        }
        player.MoveTo(step.column, step.row, 0);
        player.Frame();
        auto* preview = player.controller().PreviewHolder()->GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(preview->sharedMaterials, player.controller().matCanBuild);
        BuildPlayer::SteerNextOffer(step.next);
        // A finger on the apply button, through the event system.
        player.Tap("BtnApply");
        EXPECT_FALSE(player.controller().isBuild());
        engine::Transform* placed = grid.PlacedObjects();
        GameObject& piece = placed->GetChild(placed->childCount() - 1)->gameObject();
        EXPECT_EQ(piece.name(), catalogue::Pieces()[static_cast<std::size_t>(step.piece)].prefab.name);
        EXPECT_TRUE(Vector3::Approx(piece.transform().position(), CellPoint(step.column, step.row, 0), 1e-6f));
        pieces.push_back(&piece);
    }

    // Every footprint cell is taken: the ramps cover two columns on two levels.
    for (int column : {1, 2, 3, 4}) {
        EXPECT_TRUE(Taken(column, zs, 0)) << column;
        EXPECT_TRUE(Taken(column, zs, 1)) << column;
    }
    EXPECT_TRUE(Taken(5, zs, 0));
    EXPECT_TRUE(Taken(5, ze, 0));
    EXPECT_TRUE(Taken(6, ze, 0));
    EXPECT_FALSE(Taken(6, zs, 0));
    EXPECT_FALSE(Taken(5, zs, 1));

    // An extra piece off the route, taken off again with the remove tool.
    // Its cell is one the controller can reach and that shows on screen clear of every
    // control and stack.
    int offColumn = -1, offRow = -1;
    for (int column = 1; column <= 6 && offColumn < 0; ++column) {
        for (int row = 1; row < 8 && offColumn < 0; ++row) {
            if (row == zs || row == ze || Taken(column, row, 0)) continue;
            const Vector3 cell = CellPoint(column, row, 0);
            const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(cell);
            if (engine::ui::EventSystem::current().RaycastTopmost(engine::Vector2(screen.x, screen.y))) continue;
            bool clear = true;
            for (std::size_t s = 0; s < grid.StackContainer()->childCount(); ++s) {
                if (Vector3::Distance(grid.StackContainer()->GetChild(s)->position(), cell) < 0.15f) clear = false;
            }
            if (!clear) continue;
            offColumn = column;
            offRow = row;
        }
    }
    ASSERT_GE(offColumn, 0);
    player.TakePiece(kStraight);
    player.MoveTo(offColumn, offRow, 0);
    player.Press("BtnApply");
    player.Frame();
    EXPECT_TRUE(Taken(offColumn, offRow, 0));
    GameObject* extra = &grid.PlacedObjects()->GetChild(grid.PlacedObjects()->childCount() - 1)->gameObject();
    RemoveTrack& remover = *player.supply().GetRemoveTrack();
    auto* toggle = remover.toggleRemoveTrack.Get();
    player.Tap("ToggleRemove");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->transform().GetChild(1)->gameObject().activeSelf());
    player.TapAt(extra->transform().position() + Vector3(0, -0.002f, 0));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(remover.GetRemoveLength(), 9);
    EXPECT_EQ(toggle->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()->text, "9/10");
    EXPECT_FALSE(Taken(offColumn, offRow, 0));
    player.Frame();
    EXPECT_EQ(grid.PlacedObjects()->childCount(), 2u + route.size());

    // The race start's part of the path: every piece registers, then the two lane walks.
    SetLineTrack& path = *SetLineTrack::Instance.Get();
    path.ApplyAllTrackObjects();
    path.SetLine();

    StartGate& start = *StartGate::Instance.Get();
    std::vector<const CurveBezier*> taken;
    for (int lane = 0; lane < 2; ++lane) {
        SCOPED_TRACE(lane);
        const std::vector<Vector3> points = lane == 0 ? path.GetLineChild0() : path.GetLineChild1();
        EXPECT_EQ(start.lanes[static_cast<std::size_t>(lane)], points);
        ASSERT_EQ(points.size(), 10u * (route.size() + 1));
        EXPECT_LT(Vector3::Distance(points.front(), start.StartConnector(lane)->transform().position()), 1e-5f);
        // Block k is one of the curves of the k-th piece in driving order, then the finish gate.
        std::vector<GameObject*> order = pieces;
        order.push_back(gates.finish);
        float spacing = 0.0f;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const engine::Transform* holder = order[k]->transform().GetChild(k + 1 == order.size() ? 2 : 1);
            const CurveBezier* match = nullptr;
            for (std::size_t c = 0; c < 2; ++c) {
                const auto* curve = holder->GetChild(c)->gameObject().GetComponent<CurveBezier>();
                if (std::equal(curve->positions.begin(), curve->positions.end(), points.begin() + static_cast<long>(10 * k))) match = curve;
            }
            ASSERT_NE(match, nullptr) << "block " << k << " is no curve of " << order[k]->name();
            EXPECT_EQ(std::count(taken.begin(), taken.end(), match), 0);
            taken.push_back(match);
            for (std::size_t j = 1; j < match->positions.size(); ++j) {
                spacing = std::max(spacing, Vector3::Distance(match->positions[j - 1], match->positions[j]));
            }
        }
        for (std::size_t j = 1; j < points.size(); ++j) {
            EXPECT_LE(Vector3::Distance(points[j - 1], points[j]), 2.0f * spacing) << "jump at point " << j;
        }
        // Joints between pieces close up: the last point of one curve is the first of the next.
        for (std::size_t k = 1; k <= route.size(); ++k) EXPECT_LT(Vector3::Distance(points[10 * k - 1], points[10 * k]), 1e-5f) << k;
        // The ramps take the lane up one level and down again.
        EXPECT_NEAR(points[9].y - points[0].y, 0.08f, 1e-5f);
        EXPECT_NEAR(points[19].y, points[0].y, 1e-5f);
    }
}

}  // namespace

namespace {

// On the desktop F9 flies the camera with the keys the build screen otherwise takes: while it
// flies, W moves the view and not the piece in hand; F9 again puts the view back and gives the
// keys back to the screen.
TEST_F(GameSceneTest, F9FliesTheCameraAndGivesTheKeysBack) {
    GameScene(8, 1, 4);
    BuildPlayer player(engine());
    auto tap = [&](engine::KeyCode code) {
        engine::Input::InjectKey(code, true);
        player.Frame();
        engine::Input::InjectKey(code, false);
        player.Frame();
    };
    player.Tap("ItemSlot0");
    player.Settle();
    engine::Transform& rig = *engine::Camera::main()->transform().parent();
    const Vector3 home = rig.position();
    const Vector3 target = player.controller().moveToPosition();

    tap(engine::KeyCode::F9);
    engine::Input::InjectKey(engine::KeyCode::W, true);
    player.Frame(10);
    engine::Input::InjectKey(engine::KeyCode::W, false);
    player.Frame();
    const Vector3 flown = rig.position() - home;
    EXPECT_NEAR(flown.magnitude(), 10 * rig.gameObject().GetComponent<Flythrough>()->baseSpeed, 1e-4f);
    EXPECT_GT(Vector3::Dot(flown.normalized(), engine::Camera::main()->transform().forward()), 0.99f);
    EXPECT_TRUE(Vector3::Approx(player.controller().moveToPosition(), target, 1e-6f)) << "W moved the piece too";

    tap(engine::KeyCode::F9);
    EXPECT_TRUE(Vector3::Approx(rig.position(), home, 1e-6f));
    tap(engine::KeyCode::W);
    EXPECT_TRUE(Vector3::Approx(player.controller().moveToPosition(), target + Vector3(0, 0, 0.1f), 1e-5f));
}

// The zoom slider shows the view the camera has from the start and after the grid is framed
// again, so that its first nudge toward "closer" narrows the view the player sees.
TEST_F(GameSceneTest, TheZoomSliderShowsTheFramedViewSoItsFirstNudgeZoomsIn) {
    GameScene(8, 2, 3);
    engine::Camera& camera = *engine::Camera::main();
    auto& slider = *GameObject::Find("SliderZoom")->GetComponent<engine::ui::Slider>();
    auto nudgeCloser = [&] {
        const float before = camera.fieldOfView;
        EXPECT_NEAR(slider.value(), 90.0f - before, 1e-4f);
        slider.SetValue(slider.value() + 1.0f);
        EXPECT_NEAR(camera.fieldOfView, before - 1.0f, 1e-4f);
    };
    nudgeCloser();
    // Zoomed far out, then a screen of the other shape: framed anew, the slider goes with it.
    slider.SetValue(15.0f);
    struct ScreenBack {
        int width = engine::Screen::width(), height = engine::Screen::height();
        ~ScreenBack() { engine::Screen::SetSize(width, height); }
    } screenBack;
    engine::Screen::SetSize(screenBack.height, screenBack.width);
    Frame(2);
    EXPECT_NE(camera.fieldOfView, 75.0f);
    nudgeCloser();
}

// A finger's tap takes a piece off as a mouse click does, and neither takes away a piece that
// shows behind a control.
TEST_F(GameSceneTest, RemoveModeTakesATappedPieceButLeavesPiecesBehindAControlAlone) {
    for (const BuildPlayer::Pointer pointer : {BuildPlayer::Pointer::Mouse, BuildPlayer::Pointer::Finger}) {
        SCOPED_TRACE(pointer == BuildPlayer::Pointer::Finger ? "finger" : "mouse");
        TearDown();
        SetUp();
        GameScene(8, 1, 9);
        BuildPlayer player(engine());
        player.Tap("ItemSlot0");
        player.Settle();
        player.Tap("BtnApply");
        engine::Transform* placed = player.grid().PlacedObjects();
        ASSERT_EQ(placed->childCount(), 3u);
        GameObject* piece = &placed->GetChild(2)->gameObject();
        const Vector3 aim = piece->transform().position() + Vector3(0, -0.002f, 0);
        RemoveTrack& remover = *player.supply().GetRemoveTrack();
        player.Tap("ToggleRemove");
        ASSERT_TRUE(remover.toggleRemoveTrack->isOn());

        // The zoom slider moved over the piece: the tap is the slider's.
        auto* pad = GameObject::Find("SliderZoom")->GetComponent<engine::ui::RectTransform>();
        const struct {
            engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition;
        } home{pad->anchorMin, pad->anchorMax, pad->pivot, pad->anchoredPosition};
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(aim);
        const float scale = pad->canvas()->scaleFactor();
        pad->anchorMin = pad->anchorMax = engine::Vector2(0.0f, 0.0f);
        pad->pivot = engine::Vector2(0.5f, 0.5f);
        pad->anchoredPosition = engine::Vector2(screen.x / scale, screen.y / scale);
        player.TapAt(aim, pointer);
        EXPECT_TRUE(remover.toggleRemoveTrack->isOn());
        EXPECT_EQ(remover.GetRemoveLength(), 10);
        EXPECT_EQ(placed->childCount(), 3u);

        // Out of the way again, the same tap takes the piece off.
        pad->anchorMin = home.anchorMin;
        pad->anchorMax = home.anchorMax;
        pad->pivot = home.pivot;
        pad->anchoredPosition = home.anchoredPosition;
        player.TapAt(aim, pointer);
        EXPECT_FALSE(remover.toggleRemoveTrack->isOn());
        EXPECT_EQ(remover.GetRemoveLength(), 9);
        EXPECT_EQ(placed->childCount(), 2u);
    }
}

}  // namespace
