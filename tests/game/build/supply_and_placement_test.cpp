#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/services/device.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/assets/catalogue.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/joystick_control.h"
#include "game/build/remove_track.h"
#include "game/build/slot_item.h"
#include "game/build/spawn_random_object.h"
#include "game/build/track_object.h"
#include "tests/game/build/build_fixture.h"
#include "tests/game/scenes/build_player.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

using SupplyTest = BuildTest;

std::string CounterOf(const engine::Component& control) {
    return control.transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()->text;
}

std::array<int, 3> Offer(InventoryGame& supply) {
    std::array<int, 3> ids{};
    for (int s = 0; s < 3; ++s) ids[static_cast<std::size_t>(s)] = supply.transform().GetChild(static_cast<std::size_t>(s))->gameObject().GetComponent<SlotItem>()->idItem;
    return ids;
}

TEST_F(SupplyTest, OffersOnePieceOfEachGroupAndClampsLoadedOffers) {
    GameScene(8, 1, 11);
    InventoryGame& supply = *InventoryGame::Instance.Get();
    for (int n = 0; n < 200; ++n) {
        const auto ids = Offer(supply);
        EXPECT_EQ(ids, supply.randomItemsIndex);
        EXPECT_TRUE(ids[0] >= 0 && ids[0] <= 1);
        EXPECT_TRUE(ids[1] >= 2 && ids[1] <= 4);
        EXPECT_TRUE(ids[2] >= 5 && ids[2] <= 10);
        for (int slot = 0; slot < 3; ++slot) {
            const auto& picture = supply.transform().GetChild(static_cast<std::size_t>(slot))->gameObject().GetComponent<engine::ui::Image>()->sprite;
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture, catalogue::Pieces()[static_cast<std::size_t>(ids[static_cast<std::size_t>(slot)])].img);
        }
        supply.SpawnRandomItem();
    }
    supply.SetItemActive(5, 0, 12);
    EXPECT_EQ(Offer(supply), (std::array<int, 3>{1, 2, 10}));
}

TEST_F(SupplyTest, TenRerollsThenTheCounterStaysAtZero) {
    GameScene(8, 1, 12);
    InventoryGame& supply = *InventoryGame::Instance.Get();
    engine::ui::Button& reroll = *supply.btnRandom.Get();
    EXPECT_EQ(CounterOf(reroll), "10/10");
    for (int n = 0; n < 10; ++n) reroll.Press();
    EXPECT_EQ(CounterOf(reroll), "0/10");
    const auto offer = Offer(supply);
    const int haptics = engine::Haptics::played();
    reroll.Press();
    EXPECT_EQ(supply.GetRandomLength(), 0);
    EXPECT_EQ(Offer(supply), offer);
    EXPECT_EQ(engine::Haptics::played(), haptics + 1);
}

TEST_F(SupplyTest, TenRemovalsLockTheToggleAndALoadedCountUnlocksMore) {
    GameScene(8, 1, 13);
    RemoveTrack& remover = *InventoryGame::Instance->GetRemoveTrack();
    engine::ui::Toggle& toggle = *remover.toggleRemoveTrack.Get();
    EXPECT_EQ(CounterOf(toggle), "10/10");
    remover.SetRemoveLength(0);
    toggle.OnPointerClick({});
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(toggle.interactable);
    EXPECT_EQ(CounterOf(toggle), "0/10");
    // A loaded save with three removals left, in a fresh scene.
    TearDown();
    SetUp();
    GameScene(8, 1, 13);
    RemoveTrack& loaded = *InventoryGame::Instance->GetRemoveTrack();
    loaded.SetRemoveLength(3);
    EXPECT_EQ(CounterOf(*loaded.toggleRemoveTrack.Get()), "3/10");
    loaded.toggleRemoveTrack->OnPointerClick({});
    EXPECT_TRUE(loaded.toggleRemoveTrack->isOn());
    // A press on a slot switches remove mode off again.
    GameObject::Find("ItemSlot0")->GetComponent<engine::ui::Button>()->Press();
    EXPECT_FALSE(loaded.toggleRemoveTrack->isOn());
}

TEST_F(SupplyTest, StackCountsPerGridSize) {
    struct Case {
        int width, levels, stacks;
    };
    for (const Case& c : {Case{4, 1, 0}, Case{6, 3, 0}, Case{8, 1, 1}, Case{8, 3, 3}, Case{16, 1, 5}, Case{20, 2, 16}, Case{20, 3, 24}}) {
        SCOPED_TRACE(c.width * 10 + c.levels);
        TearDown();
        SetUp();
        GridBuild& grid = GameScene(c.width, c.levels, 21);
        EXPECT_EQ(grid.GetComponent<SpawnRandomObject>()->lengthStack, c.stacks);
        ASSERT_EQ(grid.StackContainer()->childCount(), static_cast<std::size_t>(c.stacks));
        int taken = 0;
        for (bool t : grid.hadObject) taken += t;
        EXPECT_EQ(taken, 2);  // stacks take no cell; only the gates do
        for (std::size_t i = 0; i < grid.StackContainer()->childCount(); ++i) {
            const Vector3 p = grid.StackContainer()->GetChild(i)->position();
            EXPECT_TRUE(Vector3::Approx(grid.GetNearestPointOnGrid(p), p, 1e-6f));
            EXPECT_LT(p.y, 0.02f + grid.SizeY() - 0.04f);
        }
    }
}

using PlacementTest = BuildTest;

TEST_F(PlacementTest, DirectionStepsFollowTheCameraHeading) {
    GameScene(8, 3, 1);
    ItemBuild& controller = *ItemBuild::Instance.Get();
    controller.MoveToNewPosition(Vector3(0, 0, 0.1f));
    EXPECT_TRUE(Vector3::Approx(controller.moveToPosition(), Vector3(0, 0.02f, 0.1f), 1e-6f));
    controller.cameraVelocity->transform().SetRotation(Quaternion(0, std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    controller.MoveToNewPosition(Vector3(0, 0, 0.1f));
    EXPECT_TRUE(Vector3::Approx(controller.moveToPosition(), Vector3(0.1f, 0.02f, 0), 1e-6f));
    // Up from the top usable level: the target lies a level higher, the controller stops.
    controller.cameraVelocity->transform().SetRotation(Quaternion::identity());
    controller.transform().SetPosition(Vector3(0, 0.02f + 0.16f, 0));
    controller.MoveObjectUp();
    EXPECT_NEAR(controller.moveToPosition().y, 0.02f + 0.24f, 1e-6f);
    Frame(60);
    EXPECT_NEAR(controller.transform().position().y, 0.02f + 0.16f, 1e-6f);
}

TEST_F(PlacementTest, ApplyWhileGlidingSettlesOnTheTargetCell) {
    GridBuild& grid = GameScene(8, 2, 1);
    ItemBuild& controller = *ItemBuild::Instance.Get();
    InventoryGame::Instance->SetItemActive(0, 2, 5);
    GameObject::Find("ItemSlot1")->GetComponent<engine::ui::Button>()->Press();  // StraightLong, two cells
    Frame();
    controller.RotationObjectLeft();
    controller.MoveToNewPosition(Vector3(0.1f, 0, 0));
    Frame(2);  // half way between two cells and still turning
    ASSERT_GT(Vector3::Distance(controller.transform().position(), controller.moveToPosition()), 0.02f);
    const int before = static_cast<int>(std::count(grid.hadObject.begin(), grid.hadObject.end(), true));
    controller.OnButtonApply();
    EXPECT_FALSE(controller.isBuild());
    GameObject& piece = grid.PlacedObjects()->GetChild(grid.PlacedObjects()->childCount() - 1)->gameObject();
    EXPECT_TRUE(Vector3::Approx(piece.transform().position(), Vector3(0.1f, 0.02f, 0), 1e-6f));
    EXPECT_FALSE(grid.hadObject[0]);
    EXPECT_EQ(std::count(grid.hadObject.begin(), grid.hadObject.end(), true), before + 2);
    // Turned by 90 degrees, the second cell lies along +x.
    EXPECT_TRUE(grid.hadObject[static_cast<std::size_t>(grid.GetCellHasObject(Vector3(0.2f, 0.02f, 0)))]);
    EXPECT_TRUE(grid.hadObject[static_cast<std::size_t>(grid.GetCellHasObject(Vector3(0.1f, 0.02f, 0)))]);
}

TEST_F(PlacementTest, FootprintsTurnWithThePieceAndRemovalFreesSharedCells) {
    GridBuild& grid = GameScene(8, 2, 1);
    const auto& pieces = catalogue::Pieces();
    auto taken = [&](const Vector3& p) { return static_cast<bool>(grid.hadObject[static_cast<std::size_t>(grid.GetCellHasObject(p))]); };
    // StraightLong (cell2: its cell and one along +z) turned by -90: the second cell is at -x.
    grid.SetTrackObject(pieces[2].prefab, Vector3(0, 0.02f, 0), Quaternion::Euler(0, -90, 0));
    EXPECT_TRUE(taken(Vector3(0, 0.02f, 0)));
    EXPECT_TRUE(taken(Vector3(-0.1f, 0.02f, 0)));
    EXPECT_FALSE(taken(Vector3(0, 0.02f, 0.1f)));
    // RampUp (cell4) reaches one level up.
    grid.SetTrackObject(pieces[7].prefab, Vector3(0.2f, 0.02f, 0), Quaternion::identity());
    for (const Vector3& p : {Vector3(0.2f, 0.02f, 0), Vector3(0.2f, 0.02f, 0.1f), Vector3(0.2f, 0.1f, 0), Vector3(0.2f, 0.1f, 0.1f)}) EXPECT_TRUE(taken(p)) << p;
    // A gate marks exactly its one cell.
    const int before = static_cast<int>(std::count(grid.hadObject.begin(), grid.hadObject.end(), true));
    grid.SetTrackObject(catalogue::FinishGatePrefab(), Vector3(-0.2f, 0.02f, -0.2f), Quaternion::identity());
    EXPECT_EQ(std::count(grid.hadObject.begin(), grid.hadObject.end(), true), before + 1);
    // Two pieces sharing a cell: removing one frees it.
    grid.SetTrackObject(pieces[0].prefab, Vector3(0, 0.02f, 0), Quaternion::identity());
    TrackObject* straight = grid.PlacedObjects()->GetChild(grid.PlacedObjects()->childCount() - 1)->gameObject().GetComponent<TrackObject>();
    grid.RemoveTrackObject(*straight);
    EXPECT_FALSE(taken(Vector3(0, 0.02f, 0)));
    EXPECT_TRUE(taken(Vector3(-0.1f, 0.02f, 0)));
    const std::size_t count = grid.PlacedObjects()->childCount();
    Frame();
    EXPECT_EQ(grid.PlacedObjects()->childCount(), count - 1);
}

TEST_F(PlacementTest, CancelChangesNoCellAndRestoresTheSupply) {
    GridBuild& grid = GameScene(8, 1, 2);
    const auto cells = grid.hadObject;
    GameObject::Find("ItemSlot2")->GetComponent<engine::ui::Button>()->Press();
    Frame();
    EXPECT_FALSE(InventoryGame::Instance->btnRandom->IsInteractable());
    EXPECT_FALSE(GameObject::Find("BtnStartRace"));
    // The supply row makes way for the placement controls, and comes back after.
    for (const char* supply : {"ItemSlot0", "BtnRandom", "ToggleRemove"}) EXPECT_FALSE(GameObject::Find(supply)) << supply;
    EXPECT_TRUE(GameObject::Find("BtnApply"));
    EXPECT_TRUE(grid.PlacementDisplay()->gameObject().activeSelf());
    GameObject::Find("BtnCancel")->GetComponent<engine::ui::Button>()->Press();
    Frame();
    EXPECT_EQ(grid.hadObject, cells);
    EXPECT_TRUE(InventoryGame::Instance->btnRandom->IsInteractable());
    EXPECT_TRUE(GameObject::Find("BtnStartRace"));
    for (const char* supply : {"ItemSlot0", "BtnRandom", "ToggleRemove"}) EXPECT_TRUE(GameObject::Find(supply)) << supply;
    EXPECT_FALSE(GameObject::Find("BtnApply"));
    EXPECT_FALSE(grid.PlacementDisplay()->gameObject().activeSelf());
    EXPECT_EQ(ItemBuild::Instance->PreviewHolder()->childCount(), 0u);
}

}  // namespace

namespace {

TEST_F(PlacementTest, StickDeflectionIsClampedAndMovesTheTargetSideways) {
    GameScene(8, 2, 1);
    ItemBuild& controller = *ItemBuild::Instance.Get();
    // The stick shows with the other placement controls while a piece is in hand.
    controller.ActiveItemBuild(InventoryGame::Instance->randomItemsIndex[0]);
    Frame();
    GameObject& stick = *GameObject::Find("Joystick");
    auto& joystick = *stick.GetComponent<JoystickControl>();
    const engine::Vector2 centre = stick.GetComponent<engine::ui::RectTransform>()->rect().center();
    const float scale = stick.GetComponent<engine::ui::RectTransform>()->canvas()->scaleFactor();
    const Vector3 from = controller.transform().position();

    engine::Input::InjectTouch(3, engine::TouchPhase::Began, centre);
    Frame();
    EXPECT_TRUE(joystick.cantMoveThumb());
    // 95 units right and up of the centre, inside the 200-unit stick: more than full deflection.
    engine::Input::InjectTouch(3, engine::TouchPhase::Moved, centre + engine::Vector2(90.0f * scale, 90.0f * scale));
    Frame();
    engine::Input::InjectTouch(3, engine::TouchPhase::Moved, centre + engine::Vector2(95.0f * scale, 95.0f * scale));
    Frame();
    const float diagonal = std::sqrt(0.5f);
    EXPECT_TRUE(engine::Vector2::Distance(joystick.direction, engine::Vector2(diagonal, diagonal)) < 1e-5f) << joystick.direction;
    EXPECT_NEAR(controller.moveToPosition().x - controller.transform().position().x, diagonal, 0.06f);
    // The stick's up is the controller's up and down: no level change within the grid's range.
    EXPECT_GE(controller.moveToPosition().y, from.y - 1e-6f);
    // The thumb heads for the rim.
    const auto* thumb = stick.transform().GetChild(1)->gameObject().GetComponent<engine::ui::RectTransform>();
    EXPECT_GT(thumb->anchoredPosition.x, 0.0f);
    engine::Input::InjectTouch(3, engine::TouchPhase::Ended, centre + engine::Vector2(95.0f * scale, 95.0f * scale));
    Frame();
    EXPECT_FALSE(joystick.cantMoveThumb());
    EXPECT_EQ(joystick.direction, engine::Vector2(0.0f, 0.0f));
}

}  // namespace

namespace {

// Glides in long frames until the controller rests on its target; false when it never gets
// there (a target outside the movement range).
bool GlideToTarget(engine::Engine& engine, ItemBuild& controller) {
    for (int frame = 0; frame < 20; ++frame) {
        if (Vector3::Distance(controller.transform().position(), controller.moveToPosition()) < 1e-6f) return true;
        engine.StepFrames(1, 0.2f);
    }
    return false;
}

// Presses one button and waits for the piece to get where it was sent.
testing::AssertionResult Step(engine::Engine& engine, BuildPlayer& player, const std::string& button) {
    if (!GameObject::Find(button)) return testing::AssertionFailure() << button << " does not show";
    player.Press(button);
    if (GlideToTarget(engine, *ItemBuild::Instance.Get())) return testing::AssertionSuccess();
    return testing::AssertionFailure() << button << " sent the piece where it cannot go";
}

// Every cell of a grid in an order in which each is one button press from the one before:
// rows back and forth, each level's rows the other way round from the level below's.
std::vector<std::array<int, 3>> Serpentine(int width, int levels) {
    std::vector<std::array<int, 3>> cells;
    for (int level = 0; level < levels; ++level) {
        for (int r = 0; r < width; ++r) {
            const int row = level % 2 == 0 ? r : width - 1 - r;
            for (int k = 0; k < width; ++k) {
                const int column = static_cast<int>(cells.size() / static_cast<std::size_t>(width)) % 2 == 0 ? k : width - 1 - k;
                cells.push_back({column, row, level});
            }
        }
    }
    return cells;
}

// The button that takes the piece from one cell to the next one of the walk.
std::string ButtonBetween(const std::array<int, 3>& from, const std::array<int, 3>& to) {
    if (to[2] > from[2]) return "BtnLevelUp";
    if (to[1] > from[1]) return "BtnMoveUp";
    if (to[1] < from[1]) return "BtnMoveDown";
    return to[0] > from[0] ? "BtnMoveRight" : "BtnMoveLeft";
}

// Walks every cell of every level with the direction and level buttons and places a straight
// on each: the piece gets there, the preview shows it fits, and apply takes the cell.
void PlaceOnEveryCell(engine::Engine& engine, GridBuild& grid, int width, int levels) {
    ItemBuild& controller = *ItemBuild::Instance.Get();
    BuildPlayer player(engine);
    controller.cameraVelocity->transform().SetRotation(Quaternion::identity());
    // The gates' two cells are freed, so that every cell is one a straight may take.
    std::fill(grid.hadObject.begin(), grid.hadObject.end(), false);
    const float half = grid.SizeXZ() * 0.5f;
    const Vector3 o = grid.transform().position();
    // A straight in hand, as its supply slot starts it: the direction pad shows with it.
    auto takeStraight = [&] {
        controller.ActiveItemBuild(0);
        engine.StepFrames(1, 1.0f / 60.0f);
    };
    takeStraight();
    // From the middle of the grid to the corner of column 0 and row 0.
    for (int n = 0; n < width / 2; ++n) ASSERT_TRUE(Step(engine, player, "BtnMoveDownLeft"));
    const std::vector<std::array<int, 3>> walk = Serpentine(width, levels);
    for (std::size_t n = 0; n < walk.size(); ++n) {
        const auto [column, row, level] = walk[n];
        SCOPED_TRACE(testing::Message() << "column " << column << " row " << row << " level " << level);
        if (n > 0) {
            takeStraight();
            ASSERT_TRUE(Step(engine, player, ButtonBetween(walk[n - 1], walk[n])));
        }
        const Vector3 cell = grid.GetNearestPointOnGrid(Vector3(o.x - half + 0.1f * column, o.y + 0.08f * level, o.z - half + 0.1f * row));
        ASSERT_TRUE(Vector3::Approx(controller.transform().position(), cell, 1e-6f)) << controller.transform().position();
        const auto* preview = controller.PreviewHolder()->GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->sharedMaterials, controller.matCanBuild);
        const std::size_t placed = grid.PlacedObjects()->childCount();
        player.Press("BtnApply");
        ASSERT_FALSE(controller.isBuild()) << "apply placed nothing";
        EXPECT_EQ(grid.PlacedObjects()->childCount(), placed + 1);
        EXPECT_TRUE(grid.hadObject[static_cast<std::size_t>(grid.GetCellHasObject(cell))]);
    }
    EXPECT_EQ(std::count(grid.hadObject.begin(), grid.hadObject.end(), true), width * width * levels);
}

TEST_F(PlacementTest, EveryCellOfEveryLevelIsReachedByTheButtonsAndTakesAPiece) {
    for (int width : {4, 8, 20}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        TearDown();
        SetUp();
        GridBuild& grid = GameScene(width, 3, 5);
        PlaceOnEveryCell(engine(), grid, width, 3);
    }
}

}  // namespace
