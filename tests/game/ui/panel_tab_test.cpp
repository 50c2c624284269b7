#include "game/ui/panel_tab.h"

#include <vector>

#include "engine/ui/toggle.h"
#include "tests/game/ui/widget_fixture.h"

using namespace engine;

namespace {

using PanelTabTest = WidgetTest;

TEST_F(PanelTabTest, EachTabShowsItsOwnPage) {
    GameObject& tabs = Element("Tabs", 0, 0, 300, 100);
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    GameObject& pages = Element("Pages", 0, 200, 300, 300);
    std::vector<ui::Toggle*> toggles;
    std::vector<GameObject*> shown;
    for (int i = 0; i < 3; ++i) {
        auto& toggle = Solid("Tab" + std::to_string(i), 100.0f * i, 0, 100, 100, &tabs).AddComponent<ui::Toggle>();
        toggle.SetGroup(&group);
        toggles.push_back(&toggle);
        shown.push_back(&Element("Page" + std::to_string(i), 0, 0, 300, 300, &pages));
        // As the screen is built: the first tab open.
        toggle.SetIsOn(i == 0);
        shown.back()->SetActive(i == 0);
    }
    auto& panel = GameObject::Create("Panel").AddComponent<PanelTab>();
    panel.tabGroup = &group;
    panel.panelTab = &pages;
    Frame();

    auto visible = [&] {
        std::vector<bool> v;
        for (GameObject* page : shown) v.push_back(page->activeSelf());
        return v;
    };
    Click({150, 50});
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));
    Click({250, 50});
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, false}));

    // OpenTab shows or hides its own page only.
    panel.OpenTab(2, true);
    EXPECT_EQ(visible(), (std::vector<bool>{true, false, true}));
    panel.OpenTab(0, false);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
    // No such page: nothing changes, whatever is asked.
    for (const int index : {7, 3, -1}) {
        panel.OpenTab(index, true);
        panel.OpenTab(index, false);
        EXPECT_EQ(visible(), (std::vector<bool>{false, false, true})) << index;
    }
}

}  // namespace
