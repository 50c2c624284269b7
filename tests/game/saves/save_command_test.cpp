#include "game/saves/save_command.h"

#include "game/headless/headless_game.h"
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

// The command line's headless game with --save: the track is stored once it is laid, and
// the stored document holds every piece and both gates.
TEST(SaveCommand, HeadlessGameStoresTheTrackItBuilt) {
    char pattern[] = "/tmp/gridracer-saves-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    setenv("GRIDRACER_DATA_DIR", folder.c_str(), 1);
    engine::SettingsStore::ResetDefaultForTests();
    headless_game::Options options;
    options.width = 6;
    options.seed = 3;
    std::optional<std::string> id;
    options.afterBuild = [&id](engine::Engine& engine) { id = save_command::SaveCurrentTrack(engine); };
    const headless_game::Result result = headless_game::Play(options);
    ASSERT_TRUE(result.built) << result.error;
    ASSERT_TRUE(id.has_value());
    const auto collection = nlohmann::ordered_json::parse(engine::SettingsStore::Default().GetString(GameUtils::SaveTrack));
    ASSERT_EQ(collection.size(), 1u);
    const auto& doc = collection[*id];
    int gates = 0, pieces = 0;
    for (const auto& [key, entry] : doc["track"].items()) {
        const int kind = entry["id"];
        if (kind == 11 || kind == 12) ++gates;
        else if (kind < 11) ++pieces;
    }
    EXPECT_EQ(gates, 2);
    EXPECT_EQ(pieces, result.pieces);
    EXPECT_EQ(doc["data"]["sizexz"], 6);
    EXPECT_FALSE(doc.contains("img"));
    engine::SettingsStore::ResetDefaultForTests();
    std::filesystem::remove_all(folder);
}
