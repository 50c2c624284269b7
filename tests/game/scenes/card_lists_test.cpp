// The menu's two card lists, the track saves and the race records: a tap on a card beside the
// middle one brings it to the middle and opens nothing; a tap on the middle card opens it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/nrbf/record_classes.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/services/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/saves/button_id_record.h"
#include "game/saves/save_content_ui.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/ui/card_slider.h"
#include "tests/game/scenes/app_scenes_fixture.h"

using engine::GameObject;
using engine::Vector2;

namespace {

class CardListsTest : public AppScenesTest {
protected:
    CardListsTest() : AppScenesTest("cardlists") {}

    static void StoreSaves() {
        nlohmann::ordered_json saves = nlohmann::ordered_json::object();
        for (int i = 0; i < 3; ++i) {
            const std::string id = "save-" + std::to_string(i);
            saves[id] = {{"time", "01/0" + std::to_string(i + 1) + "/2026 10:00:00"}, {"id", id}, {"rot", "0,0,0"}, {"distance", "3"}};
        }
        engine::SettingsStore::Default().SetString("saveTrack", saves.dump());
    }

    static void StoreRecords() {
        std::vector<std::string> index;
        for (int i = 0; i < 3; ++i) {
            codec::nrbf::GamePlayData info;
            info.daytime = "12/2" + std::to_string(i) + "/2026 20:10";
            info.distance = 10.0f;
            info.sizexz = 4;
            info.sizey = 1;
            index.push_back("r" + std::to_string(i));
            ASSERT_TRUE(SaveSystem::WriteRecord(index.back(), info, {{3, {0, 0, 0, 0, 0, 0}}}, index));
        }
    }

    // A finger's tap at a point of the screen.
    void TapAt(const Vector2& point) {
        engine::Input::InjectTouch(6, engine::TouchPhase::Began, point);
        Frames();
        engine::Input::InjectTouch(6, engine::TouchPhase::Ended, point);
        Frames();
    }

    static engine::Rect RectOf(const engine::Transform& card) { return card.gameObject().GetComponent<engine::ui::RectTransform>()->rect(); }

    // Whether the point on screen falls on the card (or a part of it) and on nothing above it.
    static bool Shows(const engine::Transform& card, const Vector2& point) {
        for (GameObject* hit = engine::ui::EventSystem::current().RaycastTopmost(point); hit;) {
            if (&hit->transform() == &card) return true;
            engine::Transform* parent = hit->transform().parent();
            hit = parent ? &parent->gameObject() : nullptr;
        }
        return false;
    }

    // Whether the card shows as the selected one: its toggle on.
    static bool ShownSelected(const engine::Transform& card) {
        const auto* toggle = card.gameObject().GetComponent<engine::ui::Toggle>();
        EXPECT_NE(toggle, nullptr) << card.gameObject().name() << " cannot be selected by a tap";
        return toggle && toggle->isOn();
    }

    struct List {
        const char* cards;
        std::function<void()> store;
        // The button that opens the list on the menu; none when the menu shows it.
        std::string openWith;
        // Whether the card's save or record has been opened.
        std::function<bool(const GameObject& card)> opened;
    };

    void SideCardComesToTheMiddleAndOnlyTheMiddleOneOpens(const List& list) {
        list.store();
        Open(GameUtils::MenuIndex);
        if (!list.openWith.empty()) Tap(list.openWith);
        Frames(2);
        const engine::Transform& cards = Named(list.cards).transform();
        ASSERT_EQ(cards.childCount(), 3u);
        CardSlider& slider = *cards.parent()->gameObject().GetComponent<CardSlider>();
        ASSERT_EQ(slider.CardIndex(), 0);
        // The selected card is the container's last child, the nearest on its right the one
        // before; it shows right of the selected one's edge.
        const engine::Transform& middle = *cards.GetChild(2);
        const engine::Transform& beside = *cards.GetChild(1);
        EXPECT_TRUE(ShownSelected(middle));
        EXPECT_FALSE(ShownSelected(beside));
        const engine::Rect shown = RectOf(beside);
        const Vector2 aim((RectOf(middle).xMax() + shown.xMax()) * 0.5f, shown.center().y);
        ASSERT_TRUE(Shows(beside, aim));

        TapAt(aim);
        EXPECT_EQ(slider.CardIndex(), 1);
        EXPECT_FALSE(list.opened(beside.gameObject()));
        EXPECT_FALSE(list.opened(middle.gameObject()));
        EXPECT_TRUE(ShownSelected(beside));
        EXPECT_FALSE(ShownSelected(middle));

        // Once in the middle, the same card opens on a tap.
        Frames(90);
        const engine::Transform& now = *cards.GetChild(2);
        ASSERT_EQ(&now, &beside);
        TapAt(RectOf(now).center());
        EXPECT_TRUE(list.opened(now.gameObject()));
    }
};

TEST_F(CardListsTest, ASideCardOfTheSaveListComesToTheMiddleAndOnlyTheMiddleOneOpens) {
    SideCardComesToTheMiddleAndOnlyTheMiddleOneOpens(
        {"SaveCards", StoreSaves, "",
         [](const GameObject& card) {
             const GameManager* app = GameManager::Instance.Get();
             return app && app->saveDict.is_object() && app->saveDict.value("id", "") == card.GetComponent<SaveContentUI>()->saveDict.value("id", "");
         }});
}

TEST_F(CardListsTest, ASideCardOfTheRecordListComesToTheMiddleAndOnlyTheMiddleOneOpens) {
    SideCardComesToTheMiddleAndOnlyTheMiddleOneOpens(
        {"RecordCards", StoreRecords, "BtnOpenRecords",
         [](const GameObject& card) {
             const GameManager* app = GameManager::Instance.Get();
             return app && app->currentRecordId == std::optional<std::string>(card.GetComponent<ButtonIdRecord>()->nameRecord);
         }});
}

}  // namespace
