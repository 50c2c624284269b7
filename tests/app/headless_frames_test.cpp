// A windowless run of frames (--headless --frames N) repeats exactly: the boot scene's
// background load of the menu used to race the frame loop, so 50 frames reached the menu, and
// the stored saves it reads, in only some runs.

#include <gtest/gtest.h>

#include "app/app_start.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_utils.h"
#include "tests/support/temp_data_folder.h"

namespace {

TEST(HeadlessFramesTest, FiftyFramesReachTheMenuAndItsStoredSavesEveryRun) {
    TempDataFolder folder("frames");
    engine::SettingsStore::Default().SetString(GameUtils::SaveTrack, "{broken");
    scene_list::RegisterAll();
    for (int run = 0; run < 10; ++run) {
        engine::LogCapture log;
        engine::Engine engine(app_start::HeadlessOptions());
        engine::SceneManager::LoadScene(0);
        engine.StepFrames(50, 0.02f);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), GameUtils::MenuIndex) << "run " << run;
        EXPECT_TRUE(log.Contains("the stored \"saveTrack\" is not valid JSON; the list stays empty")) << "run " << run;
    }
}

}  // namespace
