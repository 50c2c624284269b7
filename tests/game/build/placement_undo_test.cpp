// Undo of the last placement: one step back to the grid, offers and counters from before the
// apply; no removal spent; nothing to undo after a re-roll, a removal or the race start.

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/services/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/placement_undo.h"
#include "game/build/remove_track.h"
#include "game/race/control_game_ui.h"
#include "tests/game/build/build_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class UndoTest : public BuildTest {
public:
    using BuildTest::Frame;

protected:
    struct Snapshot {
        std::vector<bool> cells;
        std::array<int, 3> offer;
        int rerolls;
        int removals;
        std::size_t placed;
        bool operator==(const Snapshot&) const = default;
    };

    Snapshot Now() {
        GridBuild& grid = *GridBuild::Instance.Get();
        InventoryGame& supply = *InventoryGame::Instance.Get();
        return {grid.hadObject, supply.randomItemsIndex, supply.GetRandomLength(), supply.GetRemoveTrack()->GetRemoveLength(),
                grid.PlacedObjects()->childCount()};
    }
    static void Press(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown";
        object->GetComponent<engine::ui::Button>()->Press();
    }
    static bool Shown(const std::string& name) { return GameObject::Find(name) != nullptr; }

    // Takes the first offer and places it a step from where the controller stands.
    void PlaceFirstOffer(const Vector3& step = Vector3(0.1f, 0, 0)) {
        Press("ItemSlot0");
        Frame();
        ItemBuild::Instance->MoveToNewPosition(step);
        Frame(30);
        Press("BtnApply");
        Frame();
    }
};

}  // namespace

TEST_F(UndoTest, UndoTakesTheLastPlacementBackWithItsOfferAndCounters) {
    GameScene(8, 1, 4);
    Press("BtnRandom");
    Frame();
    EXPECT_FALSE(Shown("BtnUndo"));
    const Snapshot before = Now();
    EXPECT_EQ(before.rerolls, 9);

    PlaceFirstOffer();
    ASSERT_EQ(Now().placed, before.placed + 1);
    ASSERT_NE(Now().cells, before.cells);
    ASSERT_TRUE(Shown("BtnUndo"));

    Press("BtnUndo");
    Frame();
    EXPECT_EQ(Now(), before);
    EXPECT_FALSE(Shown("BtnUndo"));
    // One step only.
    PlaceFirstOffer();
    PlaceFirstOffer();
    const Snapshot afterTwo = Now();
    Press("BtnUndo");
    Frame();
    EXPECT_EQ(Now().placed, afterTwo.placed - 1);
    EXPECT_FALSE(Shown("BtnUndo"));
}

TEST_F(UndoTest, UndoWithAPieceInHandPutsThatPieceBackFirst) {
    GameScene(8, 1, 5);
    const Snapshot before = Now();
    PlaceFirstOffer();
    Press("ItemSlot1");
    Frame();
    ASSERT_TRUE(ItemBuild::Instance->isBuild());
    Press("BtnUndo");
    Frame();
    EXPECT_FALSE(ItemBuild::Instance->isBuild());
    EXPECT_EQ(Now(), before);
}

TEST_F(UndoTest, ARerollARemovalAndTheRaceStartLeaveNothingToUndo) {
    const std::vector<std::pair<std::string, std::function<void(UndoTest&)>>> cases = {
        {"re-roll", [](UndoTest&) { Press("BtnRandom"); }},
        {"removal",
         [](UndoTest& test) {
             GridBuild& grid = *GridBuild::Instance.Get();
             RemoveTrack& remover = *InventoryGame::Instance->GetRemoveTrack();
             remover.toggleRemoveTrack->OnPointerClick({});
             engine::Transform& piece = *grid.PlacedObjects()->GetChild(grid.PlacedObjects()->childCount() - 1);
             const engine::Camera& camera = *remover.cam.Get();
             const Vector3 screen = camera.WorldToScreenPoint(piece.position() + Vector3(0, 0.004f, 0));
             engine::Input::InjectPointerMove({screen.x, screen.y});
             engine::Input::InjectMouseButton(0, true);
             test.Frame();
             engine::Input::InjectMouseButton(0, false);
             ASSERT_EQ(remover.GetRemoveLength(), 9) << "the tap missed the piece";
         }},
        {"race start", [](UndoTest&) { ControlGameUI::Instance->ButtonStartRace(); }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        TearDown();
        SetUp();
        // The first-run tutorial would cover the grid.
        engine::SettingsStore::Default().SetInt("hadTut", 1);
        GameScene(8, 1, 6);
        // Far side of the grid, where no control covers the piece.
        PlaceFirstOffer(Vector3(0, 0, 0.3f));
        ASSERT_TRUE(PlacementUndo::Instance->CanUndo());
        act(*this);
        Frame();
        EXPECT_FALSE(PlacementUndo::Instance->CanUndo());
        EXPECT_FALSE(Shown("BtnUndo"));
        const Snapshot after = Now();
        PlacementUndo::Instance->OnButtonUndo();
        Frame();
        EXPECT_EQ(Now(), after);
    }
}
