// The save lists: cards oldest first, opening a save in the game scene, deleting, and the 3D
// arrangement.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/services/log.h"
#include "engine/camera/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/saves/content_save_race_track.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_content_ui.h"
#include "game/saves/save_list.h"
#include "game/saves/save_scene.h"
#include "game/saves/scroll_content_save.h"
#include "game/scenes/menu_scene.h"
#include "game/shell/load_other_scene.h"
#include "game/ui/card_slider.h"
#include "tests/game/saves/save_fixture.h"

using engine::GameObject;
using engine::Vector3;
using nlohmann::ordered_json;

namespace {

ordered_json Save(const std::string& id, const std::string& time) { return {{"time", time}, {"id", id}, {"rot", "0,0,0"}, {"distance", "3"}}; }

class SaveListTest : public SaveTest {
protected:
    // The menu's flat list: a container laid out by a card slider.
    void OpenList() {
        GameObject& root = GameObject::Create("SaveList");
        GameObject& content = GameObject::Create("Content", &root.transform());
        auto& slider = root.AddComponent<CardSlider>();
        slider.content = &content;
        list_ = &root.AddComponent<ScrollContentSave>();
        list_->cardSlider = &slider;
        list_->contentSave = &content;
        list_->saveUI = &save_scene::SaveCardPrefab();
        content_ = &content;
        Frame();
    }

    std::vector<std::string> Times() const {
        std::vector<std::string> times;
        for (std::size_t i = 0; i < content_->transform().childCount(); ++i) times.push_back(save_list::CardTime(*content_->transform().GetChild(i)));
        return times;
    }

    SaveContentUI& Card(std::size_t i) { return *content_->transform().GetChild(i)->gameObject().GetComponent<SaveContentUI>(); }

    ScrollContentSave* list_ = nullptr;
    GameObject* content_ = nullptr;
};

}  // namespace

TEST_F(SaveListTest, CardsShowOldestFirstEqualTimesKeepStoredOrderUnreadableLast) {
    ordered_json c = ordered_json::object();
    c["new"] = Save("new", "01/02/2027 08:00:00");
    c["bad"] = Save("bad", "2026-12-22 20:10:05");
    c["old"] = Save("old", "12/31/2025 23:59:59");
    c["mid1"] = Save("mid1", "06/15/2026 12:00:00");
    c["none"] = ordered_json{{"id", "none"}};
    c["mid2"] = Save("mid2", "06/15/2026 12:00:00");
    Store(c.dump());
    OpenList();
    EXPECT_EQ(Times(), (std::vector<std::string>{"12/31/2025 23:59:59", "06/15/2026 12:00:00", "06/15/2026 12:00:00", "01/02/2027 08:00:00",
                                                 "2026-12-22 20:10:05", ""}));
    EXPECT_EQ(Card(1).saveDict["id"], "mid1");
    EXPECT_EQ(Card(2).saveDict["id"], "mid2");
    EXPECT_EQ(Card(5).saveDict["id"], "none");
}

TEST_F(SaveListTest, NewOldMiddleShowsOldMiddleNew) {
    ordered_json c = ordered_json::object();
    c["a"] = Save("a", "03/01/2026 10:00:00");
    c["b"] = Save("b", "01/01/2026 10:00:00");
    c["c"] = Save("c", "02/01/2026 10:00:00");
    Store(c.dump());
    OpenList();
    EXPECT_EQ(Times(), (std::vector<std::string>{"01/01/2026 10:00:00", "02/01/2026 10:00:00", "03/01/2026 10:00:00"}));
    // Rebuilding gives the same list, not a doubled one.
    list_->LoadSaveUI();
    EXPECT_EQ(Times().size(), 3u);
}

TEST_F(SaveListTest, BrokenCollectionOrMembersAreSkippedWithALogLine) {
    {
        Store("{broken");
        engine::LogCapture log;
        OpenList();
        EXPECT_TRUE(Times().empty());
        EXPECT_TRUE(log.Contains("the stored \"saveTrack\" is not valid JSON; the list stays empty"));
        EXPECT_EQ(Stored(), "{broken");
    }
    Store(R"({"x":3,"a":{"id":"a","time":"01/01/2026 10:00:00"},"y":"text"})");
    engine::LogCapture log;
    list_->LoadSaveUI();
    EXPECT_EQ(Times(), (std::vector<std::string>{"01/01/2026 10:00:00"}));
    EXPECT_TRUE(log.Contains("save \"x\" is not a JSON object"));
    EXPECT_TRUE(log.Contains("save \"y\" is not a JSON object"));
}

TEST_F(SaveListTest, CollectionNestedTooDeeplyGivesAnEmptyListAndIsKept) {
    // 200,000 levels inside one save overflowed the stack when its card took a copy.
    const std::string stored = R"({"a":{"id":"a","time":"01/01/2026 10:00:00","img":)" + std::string(200'000, '[') +
                               std::string(200'000, ']') + "}}";
    Store(stored);
    engine::LogCapture log;
    OpenList();
    EXPECT_TRUE(Times().empty());
    EXPECT_TRUE(log.Contains("the stored \"saveTrack\" is nested deeper than 8 levels; the list stays empty"));
    EXPECT_EQ(Stored(), stored);
}

TEST_F(SaveListTest, NoCollectionGivesAnEmptyList) {
    OpenList();
    EXPECT_TRUE(Times().empty());
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey(GameUtils::SaveTrack));
}

TEST_F(SaveListTest, DeleteRemovesTheSaveAndTheCardOthersKeepTheirPlaces) {
    ordered_json c = ordered_json::object();
    c["a"] = Save("a", "01/01/2026 10:00:00");
    c["odd"] = 7;
    c["b"] = Save("b", "02/01/2026 10:00:00");
    c["c"] = Save("c", "03/01/2026 10:00:00");
    Store(c.dump());
    OpenList();
    const Vector3 firstAt = content_->transform().GetChild(0)->localPosition();
    const Vector3 lastAt = content_->transform().GetChild(2)->localPosition();
    // The first press only asks; the second deletes.
    Card(1).btnDelete->Press();
    EXPECT_EQ(Times().size(), 3u);
    Card(1).btnDelete->Press();
    EXPECT_EQ(Stored(), R"({"a":{"time":"01/01/2026 10:00:00","id":"a","rot":"0,0,0","distance":"3"},"odd":7,)"
                        R"("c":{"time":"03/01/2026 10:00:00","id":"c","rot":"0,0,0","distance":"3"}})");
    ASSERT_EQ(Times().size(), 2u);
    EXPECT_EQ(content_->transform().GetChild(0)->localPosition(), firstAt);
    EXPECT_EQ(content_->transform().GetChild(1)->localPosition(), lastAt);
    Frame();
    // Deleting a save already gone stores the collection unchanged and drops the card.
    const std::string before = Stored();
    engine::SettingsStore::Default().SetString(GameUtils::SaveTrack, R"({"odd":7})");
    Card(0).btnDelete->Press();
    Card(0).btnDelete->Press();
    EXPECT_EQ(Stored(), R"({"odd":7})");
    EXPECT_EQ(Times().size(), 1u);
    (void)before;
}

TEST_F(SaveListTest, DeleteLeavesAnUnreadableCollectionAlone) {
    Store(ordered_json{{"a", Save("a", "01/01/2026 10:00:00")}}.dump());
    OpenList();
    Store("{garbage");
    engine::LogCapture log;
    // Asked, then confirmed.
    Card(0).btnDelete->Press();
    Card(0).btnDelete->Press();
    EXPECT_EQ(Stored(), "{garbage");
    EXPECT_TRUE(log.Contains("nothing deleted"));
}

TEST_F(SaveListTest, PictureTextBecomesTheCardsSpriteAndBadTextKeepsTheTemplatePicture) {
    engine::Texture2D picture(256, 256, engine::TextureFormat::RGB24);
    ordered_json c = ordered_json::object();
    c["a"] = Save("a", "01/01/2026 10:00:00");
    c["a"]["img"] = ReadScreen::TextureToString(picture);
    c["b"] = Save("b", "02/01/2026 10:00:00");
    c["b"]["img"] = "@@not base64@@";
    c["c"] = Save("c", "03/01/2026 10:00:00");
    c["c"]["img"] = "Zm9vYmFy";
    Store(c.dump());
    OpenList();
    ASSERT_NE(Card(0).saveImage->sprite, nullptr);
    EXPECT_EQ(Card(0).saveImage->sprite->width(), 256);
    EXPECT_EQ(Card(0).saveImage->sprite->height(), 256);
    EXPECT_EQ(Card(1).saveImage->sprite, nullptr);
    EXPECT_EQ(Card(2).saveImage->sprite, nullptr);
}

TEST_F(SaveListTest, LoadOpensTheSaveInTheGameSceneOnce) {
    ordered_json doc = ordered_json::parse(
        R"({"data":{"daytime":"12/22/2026 20:10","distance":"0","playerid":1,"sizexz":8,"sizey":2,"inventory":"1,3,7",)"
        R"("randomLength":6,"removeLength":4},"track":{"0":{"id":11,"transform":"-0.4,0.02,-0.1,0,270,0"},)"
        R"("1":{"id":12,"transform":"0.3,0.02,0,0,90,0"}},"stack":{},"time":"12/22/2026 20:10:05","id":"save-7",)"
        R"("rot":"0,0,0","distance":"3"})");
    Store(ordered_json{{"save-7", doc}}.dump());
    GameManager& app = App();
    LoadOtherScene& loader = GameObject::Create("Loader").AddComponent<LoadOtherScene>();
    loader.sceneIndex = GameUtils::GameIndex;
    app.loadGameScene = &loader;
    game_scene::Register();
    OpenList();
    engine::ui::Button& load = *Card(0).btnLoad.Get();
    load.Press();
    EXPECT_FALSE(load.interactable);
    EXPECT_EQ(app.saveDict, doc);
    // The scene loader works on a background thread: wait for it in wall time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!GridBuild::Instance.Get() && std::chrono::steady_clock::now() < until) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frame(2);
    ASSERT_NE(GridBuild::Instance.Get(), nullptr);
    EXPECT_EQ(grid().WidthCells(), 8);
    EXPECT_EQ(grid().LevelsChosen(), 2);
    EXPECT_EQ(save().saveId(), "save-7");
    EXPECT_EQ(StartPoint::Instance->playerId, 1);
}

TEST_F(SaveListTest, ThreeDimensionalCardsStandTurnedAndPushedOut) {
    ordered_json c = ordered_json::object();
    c["a"] = Save("a", "01/01/2026 10:00:00");
    c["a"]["rot"] = "0,90,0";
    c["a"]["distance"] = "3";
    c["b"] = Save("b", "02/01/2026 10:00:00");
    c["b"]["rot"] = "(-10,180,0)";
    c["b"]["distance"] = "2.5";
    c["c"] = Save("c", "03/01/2026 10:00:00");
    c["c"]["rot"] = "x";
    Store(c.dump());
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    GameObject& areaObject = GameObject::Create("Area");
    auto& arrangement = areaObject.AddComponent<ContentSaveRaceTrack>();
    arrangement.area = &areaObject;
    arrangement.saveUI = &save_scene::SaveCard3DPrefab();
    engine::LogCapture log;
    Frame();
    engine::Transform& area = areaObject.transform();
    ASSERT_EQ(area.childCount(), 3u);
    engine::Transform& first = *area.GetChild(0);
    EXPECT_LT(engine::Quaternion::Angle(first.rotation(), engine::Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(first.GetChild(0)->localPosition(), Vector3(0, 0, 3));
    EXPECT_LT(Vector3::Distance(first.GetChild(0)->position(), Vector3(3, 0, 0)), 1e-5f);
    EXPECT_EQ(first.GetChild(0)->gameObject().GetComponent<engine::ui::Canvas>()->worldCamera.Get(), camera.GetComponent<engine::Camera>());
    engine::Transform& second = *area.GetChild(1);
    EXPECT_LT(engine::Quaternion::Angle(second.rotation(), engine::Quaternion::Euler(-10, 180, 0)), 0.01f);
    EXPECT_EQ(second.GetChild(0)->localPosition(), Vector3(0, 0, 2.5f));
    // A viewing angle that does not read: the card is still listed, unturned at the centre.
    EXPECT_TRUE(log.Contains("its card stands unturned"));
    EXPECT_EQ(area.GetChild(2)->GetChild(0)->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(ContentSaveRaceTrack::StringToVector3("(1.5,-2,3)"), Vector3(1.5f, -2.0f, 3.0f));
}

TEST_F(SaveListTest, MenuListsTheSavesOldestFirstAndOpensOneInTheGameScene) {
    ordered_json doc = ordered_json::parse(
        R"({"data":{"daytime":"12/22/2026 20:10","distance":"0","playerid":0,"sizexz":10,"sizey":3,"inventory":"1,3,7",)"
        R"("randomLength":6,"removeLength":4},"track":{"0":{"id":11,"transform":"-0.5,0.02,-0.1,0,270,0"},)"
        R"("1":{"id":12,"transform":"0.4,0.02,0,0,90,0"}},"stack":{},"time":"01/01/2026 10:00:00","id":"save-old",)"
        R"("rot":"0,0,0","distance":"3"})");
    ordered_json c = ordered_json::object();
    c["save-new"] = Save("save-new", "02/01/2026 10:00:00");
    c["save-old"] = doc;
    Store(c.dump());
    menu_scene::Register();
    game_scene::Register();
    engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    Frame(2);
    GameObject* cards = GameObject::Find("SaveCards");
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->transform().childCount(), 2u);
    content_ = cards;
    EXPECT_EQ(Times(), (std::vector<std::string>{"01/01/2026 10:00:00", "02/01/2026 10:00:00"}));
    // The old save's card stands beside the selected one: a tap brings it to the middle first,
    // and only then does its picture open it.
    SaveContentUI& oldest = Card(0);
    oldest.btnLoad->Press();
    EXPECT_EQ(GameManager::Instance->saveDict, ordered_json());
    oldest.GetComponent<engine::ui::Toggle>()->SetIsOn(true);
    Frame();
    oldest.btnLoad->Press();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!GridBuild::Instance.Get() && std::chrono::steady_clock::now() < until) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frame(2);
    ASSERT_NE(GridBuild::Instance.Get(), nullptr);
    EXPECT_EQ(grid().WidthCells(), 10);
    EXPECT_EQ(grid().LevelsChosen(), 3);
    EXPECT_EQ(save().saveId(), "save-old");
}

namespace {

TEST_F(SaveListTest, OnTheScreenOnlyCardsInViewDecodeTheirPictures) {
    engine::Texture2D picture(64, 64, engine::TextureFormat::RGB24);
    ordered_json c = ordered_json::object();
    for (int n = 0; n < 12; ++n) {
        const std::string id = "s" + std::to_string(n);
        char time[32];
        std::snprintf(time, sizeof time, "01/%02d/2026 10:00:00", n + 1);
        c[id] = Save(id, time);
        c[id]["img"] = ReadScreen::TextureToString(picture);
    }
    Store(c.dump());
    GameObject& screen = GameObject::Create("Screen");
    screen.AddComponent<engine::ui::Canvas>();
    GameObject& root = GameObject::Create("SaveList", &screen.transform());
    GameObject& content = GameObject::Create("Content", &root.transform());
    auto& slider = root.AddComponent<CardSlider>();
    slider.content = &content;
    list_ = &root.AddComponent<ScrollContentSave>();
    list_->cardSlider = &slider;
    list_->contentSave = &content;
    list_->saveUI = &save_scene::SaveCardPrefab();
    content_ = &content;
    Frame(2);
    ASSERT_EQ(content.transform().childCount(), 12u);
    int shown = 0;
    for (std::size_t i = 0; i < 12; ++i) shown += Card(i).saveImage->sprite ? 1 : 0;
    // The row is far wider than the screen: the cards in view have their pictures, the
    // others wait until they come into view.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 12);
}

}  // namespace
