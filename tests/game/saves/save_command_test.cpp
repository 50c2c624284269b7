#include "game/saves/save_command.h"

#include "tests/game/saves/save_fixture.h"

TEST_F(SaveTest, CommandLineSaveStoresTheOpenTrackAndNamesIt) {
    OpenGame(6, 2, 3);
    const auto id = save_command::SaveCurrentTrack(*engine_);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, "save-12222026201005");
    EXPECT_EQ(save_command::ReportLine(id), "saved save-12222026201005");
    const nlohmann::ordered_json doc = Collection()[*id];
    EXPECT_EQ(doc["data"]["sizexz"], 6);
    EXPECT_FALSE(doc.contains("img"));
}

TEST_F(SaveTest, CommandLineSaveWithoutAGameSceneSavesNothing) {
    EXPECT_FALSE(save_command::SaveCurrentTrack(*engine_).has_value());
    EXPECT_EQ(save_command::ReportLine(std::nullopt), "nothing to save: no track was built");
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey(GameUtils::SaveTrack));
}
