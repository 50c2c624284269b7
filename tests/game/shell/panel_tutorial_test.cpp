#include "game/shell/panel_tutorial.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/services/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/shell/shell_fixture.h"

using namespace engine;

namespace {

// A three-page tutorial with its Next and OK buttons side by side at the bottom and the
// operations bound to them as the game scene binds them.
class PanelTutorialTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        panelObject = &GameObject::Create("PanelTutorial", &canvas.transform());
        panel = &panelObject->AddComponent<PanelTutorial>();
        for (int i = 0; i < 3; ++i) {
            pages.push_back(&GameObject::Create("Page" + std::to_string(i), &panelObject->transform()));
            panel->listPage.push_back(pages.back());
        }
        panel->buttonNext = &Button("Next", 0.0f);
        panel->buttonOk = &Button("Ok", 300.0f);
        panel->buttonNext->onClick.AddListener([this] { panel->OnClickNext(); });
        panel->buttonOk->onClick.AddListener([this] { panel->OnClickOk(); });
        engine().Step(0.02f);
    }

    ui::Button& Button(const char* name, float x) {
        GameObject& object = GameObject::Create(name, &panelObject->transform());
        auto& rt = object.AddComponent<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
        rt.anchoredPosition = {x, 0};
        rt.sizeDelta = {200, 100};
        object.AddComponent<ui::Image>();
        return object.AddComponent<ui::Button>();
    }

    void Click(Vector2 at) {
        Input::InjectPointerMove(at);
        Input::InjectMouseButton(0, true);
        engine().Step(0.02f);
        Input::InjectMouseButton(0, false);
        engine().Step(0.02f);
    }

    // The index of the one page shown, -1 if none or several.
    int Shown() const {
        int shown = -1;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (!pages[i]->activeSelf()) continue;
            if (shown != -1) return -1;
            shown = static_cast<int>(i);
        }
        return shown;
    }
    bool NextShown() const { return panel->buttonNext->gameObject().activeSelf(); }
    bool OkShown() const { return panel->buttonOk->gameObject().activeSelf(); }

    GameObject* panelObject = nullptr;
    PanelTutorial* panel = nullptr;
    std::vector<GameObject*> pages;
};

TEST_F(PanelTutorialTest, PagesTurnWithinTheirRange) {
    EXPECT_EQ(Shown(), 0);
    EXPECT_TRUE(NextShown());
    EXPECT_FALSE(OkShown());

    panel->OnClickPrevious();
    EXPECT_EQ(Shown(), 0);

    Click({100, 50});
    EXPECT_EQ(Shown(), 1);
    EXPECT_TRUE(NextShown());
    EXPECT_FALSE(OkShown());
    Click({100, 50});
    EXPECT_EQ(Shown(), 2);
    EXPECT_FALSE(NextShown());
    EXPECT_TRUE(OkShown());

    panel->OnClickNext();
    EXPECT_EQ(panel->current, 2);
    EXPECT_EQ(Shown(), 2);

    panel->OnClickPrevious();
    EXPECT_EQ(Shown(), 1);
    EXPECT_FALSE(OkShown());
    EXPECT_FALSE(SettingsStore::Default().HasKey("hadTut"));
}

TEST_F(PanelTutorialTest, BackShowsOnLaterPagesAndTurnsBack) {
    panel->buttonPrevious = &Button("Back", 600.0f);
    panel->buttonPrevious->onClick.AddListener([this] { panel->OnClickPrevious(); });
    panel->ChangePage();
    auto backShown = [this] { return panel->buttonPrevious->gameObject().activeSelf(); };
    EXPECT_FALSE(backShown());
    Click({100, 50});
    Click({100, 50});
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(backShown());
    Click({700, 50});
    EXPECT_EQ(Shown(), 1);
    EXPECT_TRUE(backShown());
    Click({700, 50});
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(backShown());
}

TEST_F(PanelTutorialTest, OkRemembersTheTutorialAndRemovesThePanel) {
    panel->OnClickNext();
    panel->OnClickNext();
    Ref<GameObject> watched(panelObject);
    Click({400, 50});
    EXPECT_FALSE(watched);
    RestartSettings();
    EXPECT_TRUE(SettingsStore::Default().HasKey("hadTut"));
    EXPECT_EQ(SettingsStore::Default().GetInt("hadTut"), 1);
}

}  // namespace
