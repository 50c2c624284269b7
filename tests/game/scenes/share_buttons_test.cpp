// The share buttons in the game: Share copies the open track's code, Open code on the menu
// opens the code on the clipboard as a new track, and a refused code is explained in words.

#include <gtest/gtest.h>

#include <string>

#include "codec/share_code/share_code.h"
#include "engine/services/clipboard.h"
#include "engine/services/settings_store.h"
#include "engine/ui/text.h"
#include "game/build/grid_build.h"
#include "game/race/start_point.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"
#include "tests/game/scenes/app_scenes_fixture.h"

namespace {

class ShareButtonsTest : public AppScenesTest {
protected:
    ShareButtonsTest() : AppScenesTest("share") {}
    void SetUp() override {
        AppScenesTest::SetUp();
        // The first-run tutorial would cover the game scene's buttons.
        engine::SettingsStore::Default().SetInt("hadTut", 1);
        engine::Clipboard::SetText("");
    }

    static std::string Message() {
        GameMessage* messages = GameMessage::instance.Get();
        if (!messages || messages->transform().childCount() == 0) return "";
        const auto* panel = messages->transform().GetChild(messages->transform().childCount() - 1)->gameObject().GetComponent<MessagePanel>();
        return panel ? panel->messageText->text : "";
    }
};

// A 6 x 6 grid of two levels: gates, a straight and a slope, a stack, the second car the player's.
std::string SmallTrackCode() {
    share_code::Track t;
    t.width = 6;
    t.levels = 2;
    t.playerId = 1;
    t.start = {0, {0, 2, 0}, 1};
    t.finish = {0, {5, 3, 1}, 3};
    t.pieces = {{0, {1, 2, 0}, 1}, {4, {2, 2, 0}, 1}};
    t.stacks = {{3, 3, 0}};
    return share_code::Encode(t).code;
}

}  // namespace

TEST_F(ShareButtonsTest, OpenCodeOpensTheTrackAndShareCopiesTheSameCodeBack) {
    Open(GameUtils::MenuIndex);
    const std::string code = SmallTrackCode();
    engine::Clipboard::SetText(code);
    Tap("BtnOpenCode");
    ASSERT_TRUE(WaitForScene(GameUtils::GameIndex));
    Frames(2);
    ASSERT_NE(GridBuild::Instance.Get(), nullptr);
    EXPECT_EQ(GridBuild::Instance->WidthCells(), 6);
    EXPECT_EQ(GridBuild::Instance->LevelsChosen(), 2);
    EXPECT_EQ(StartPoint::Instance->playerId, 1);
    // Nothing is stored until the player saves.
    EXPECT_EQ(engine::SettingsStore::Default().GetString(GameUtils::SaveTrack), "");

    engine::Clipboard::SetText("");
    Tap("BtnShare");
    EXPECT_EQ(engine::Clipboard::GetText(), code);
    EXPECT_EQ(Message(), "Track code copied: paste it into Open code on the menu to race this track");
}

TEST_F(ShareButtonsTest, ARefusedCodeIsExplainedAndOpensNothing) {
    Open(GameUtils::MenuIndex);
    const struct {
        std::string clipboard;
        std::string message;
    } cases[] = {
        {"", "Copy a track code first, then press Open code"},
        {"a shopping list", "This is not a track code: copy the whole code and try again"},
        {SmallTrackCode().substr(0, 20), "This track code is cut short: copy the whole code and try again"},
    };
    for (const auto& c : cases) {
        engine::Clipboard::SetText(c.clipboard);
        Tap("BtnOpenCode");
        Frames(5);
        EXPECT_EQ(ActiveScene(), GameUtils::MenuIndex);
        EXPECT_EQ(Message(), c.message);
        Tap("BtnClose");
    }
    EXPECT_EQ(engine::SettingsStore::Default().GetString(GameUtils::SaveTrack), "");
}
