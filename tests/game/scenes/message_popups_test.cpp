// Every screen has its message popups on top: a message shows over everything and its OK
// button closes it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"
#include "tests/game/scenes/app_scenes_fixture.h"

namespace {

// Opens each listed scene, shows a message through the shared GameMessage and taps its OK button,
// then checks that the listener ran and that the panel is gone. The menu loads first in every
// case.
class MessagePopupsTest : public AppScenesTest, public ::testing::WithParamInterface<int> {
protected:
    MessagePopupsTest() : AppScenesTest("popups") {}
};

}  // namespace

TEST_P(MessagePopupsTest, AMessageShowsOverTheScreenAndOkClosesIt) {
    Open(GameUtils::MenuIndex);
    if (GetParam() != GameUtils::MenuIndex) Open(GetParam());
    ASSERT_NE(GameMessage::instance.Get(), nullptr);
    MessagePanel* panel = GameMessage::instance->ShowMessage("No room with this code");
    ASSERT_NE(panel, nullptr);
    // The raw pointer must not be used once the panel closes. This reference turns false when the
    // panel is destroyed, which is why the last check comes after another round of frames.
    engine::Ref<MessagePanel> watched(panel);
    bool closed = false;
    panel->AddBtnListener([&closed] { closed = true; });
    Frames();
    EXPECT_EQ(panel->messageText->text, "No room with this code");
    Tap("BtnClose");
    EXPECT_TRUE(closed);
    Frames();
    EXPECT_FALSE(watched);
}

INSTANTIATE_TEST_SUITE_P(Screens, MessagePopupsTest,
                         ::testing::Values(GameUtils::MenuIndex, GameUtils::GameIndex, GameUtils::GameRecordIndex, GameUtils::GameOnlineIndex),
                         SceneName);
