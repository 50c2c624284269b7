#include "game/ui/game_message.h"

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/ui/message_panel.h"
#include "tests/game/ui/widget_fixture.h"

using namespace engine;

namespace {

class GameMessageTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        GameObject& messages = Element("Messages", 0, 0, 1080, 1920);
        GameMessage& message = messages.AddComponent<GameMessage>();
        // A panel in the middle of the screen with its close button at the bottom.
        message.messagePrefab = Prefab{"MessagePanel", [](GameObject& root) {
            auto& rt = root.AddComponent<ui::RectTransform>();
            rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
            rt.anchoredPosition = {240, 760};
            rt.sizeDelta = {600, 400};
            root.AddComponent<ui::Image>();
            auto& panel = root.AddComponent<MessagePanel>();
            GameObject& label = GameObject::Create("Text", &root.transform());
            label.AddComponent<ui::RectTransform>();
            panel.messageText = &label.AddComponent<ui::Text>();
            GameObject& close = GameObject::Create("Close", &root.transform());
            auto& closeRect = close.AddComponent<ui::RectTransform>();
            closeRect.anchorMin = closeRect.anchorMax = closeRect.pivot = Vector2{0, 0};
            closeRect.anchoredPosition = {250, 20};
            closeRect.sizeDelta = {100, 60};
            close.AddComponent<ui::Image>();
            panel.btnClose = &close.AddComponent<ui::Button>();
        }};
        Frame();
    }
    static constexpr Vector2 kClose{540, 810};
};

TEST_F(GameMessageTest, ShowsTheTextAndCloseRunsTheCallerFirst) {
    ASSERT_NE(GameMessage::instance.Get(), nullptr);
    MessagePanel* panel = GameMessage::instance->ShowMessage("Upload complete!");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->messageText->text, "Upload complete!");
    EXPECT_EQ(panel->transform().parent(), &GameMessage::instance->transform());

    Ref<MessagePanel> watched(panel);
    bool panelThereWhenActionRan = false;
    int actions = 0;
    panel->AddBtnListener([&] {
        ++actions;
        panelThereWhenActionRan = watched && !watched->gameObject().IsDestroyPending();
    });
    Frame();
    Click(kClose);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(panelThereWhenActionRan);
    EXPECT_FALSE(watched);
    EXPECT_EQ(GameObject::Find("MessagePanel"), nullptr);
}

TEST_F(GameMessageTest, LaterPanelsLieOnTopAndCloseOneAtATime) {
    std::vector<std::string> closed;
    GameMessage::instance->ShowMessage("first")->AddBtnListener([&] { closed.push_back("first"); });
    GameMessage::instance->ShowMessage("second")->AddBtnListener([&] { closed.push_back("second"); });
    Frame();
    Click(kClose);
    EXPECT_EQ(closed, (std::vector<std::string>{"second"}));
    Frame();
    Click(kClose);
    EXPECT_EQ(closed, (std::vector<std::string>{"second", "first"}));
    Frame();
    Click(kClose);
    EXPECT_EQ(closed.size(), 2u);
}

TEST_F(GameMessageTest, NewestInterfaceOwnsThePopups) {
    GameMessage* first = GameMessage::instance.Get();
    GameMessage& second = GameObject::Create("OtherMessages").AddComponent<GameMessage>();
    second.messagePrefab = first->messagePrefab;
    EXPECT_EQ(GameMessage::instance.Get(), &second);
    EXPECT_NE(first, &second);
    MessagePanel* panel = second.ShowMessage("");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->messageText->text, "");
}

}  // namespace
