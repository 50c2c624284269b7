// A settings file with one bad byte inside one track save keeps every other save and every
// other setting, and the next save writes them all back.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "game/saves/save_collection.h"
#include "tests/game/saves/save_fixture.h"

using nlohmann::ordered_json;

namespace {

// Ids run from save-0 to save-123. The tests look for save-57 and save-90 in the text, so this
// must stay above 90.
constexpr int kSaves = 124;
// The save the damage is put in.
const std::string kDamaged = "save-57";

// The saves differ only in their id, which is also their key. Inside each, sizexz and img come
// after the key, so a search starting at a save's key finds that save's own values.
ordered_json Saves() {
    ordered_json collection = ordered_json::object();
    for (int i = 0; i < kSaves; ++i) {
        const std::string id = "save-" + std::to_string(i);
        collection[id] = ordered_json::parse(
            R"({"data":{"daytime":"12/22/2026 20:10","distance":"0","playerid":0,"sizexz":4,"sizey":1,"inventory":"1,3,7",)"
            R"("randomLength":6,"removeLength":4},)"
            R"("track":{"0":{"id":11,"transform":"-0.2,0.02,-0.1,0,270,0"},"1":{"id":0,"transform":"-0.1,0.02,-0.1,0,90,0"},)"
            R"("2":{"id":12,"transform":"0.1,0.02,0,0,90,0"}},)"
            R"("stack":{"0":{"id":13,"transform":"0,0.02,0.1,0,0,0"}},"time":"12/22/2026 20:10:05","id":")" +
            id + R"(","rot":"-5.5,120,0","distance":"3.25","img":"/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDA"})");
    }
    return collection;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is written out
// before a store reads the file. A NUL in the text is written like any other byte.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The saves of collection other than the damaged one that are missing or changed in got.
std::vector<std::string> LostSaves(const ordered_json& collection, const ordered_json& got) {
    // got is const, and [] on a const object must not be given a missing key, so contains has to
    // be asked first.
    std::vector<std::string> lost;
    for (auto it = collection.begin(); it != collection.end(); ++it) {
        if (it.key() == kDamaged) continue;
        if (!got.contains(it.key()) || got[it.key()] != *it) lost.push_back(it.key());
    }
    return lost;
}

}  // namespace

TEST_F(SaveTest, OneBadByteInsideOneSaveOfTheSettingsFileCostsOnlyThatSave) {
    const ordered_json saves = Saves();
    auto& store = engine::SettingsStore::Default();
    store.SetInt("current_xz", 12);
    store.SetFloat("color_r", 0.25f);
    store.SetInt("hadTut", 1);
    store.SetString(GameUtils::SaveTrack, saves.dump());
    const std::filesystem::path file = store.File();
    const std::filesystem::path backup = store.BackupFile();
    const std::string whole = ReadFile(file);
    // Inside the file the save's text is escaped: its quotes are \".
    const std::size_t at = whole.find("\\\"" + kDamaged + "\\\":");
    ASSERT_NE(at, std::string::npos);
    const std::size_t colon = whole.find("\\\"sizexz\\\":", at) + 10;  // the colon after "sizexz"
    const std::size_t img = whole.find("\\\"img\\\":\\\"", at);
    // The text searched for is 10 characters long, so the picture starts at img + 10 and this byte
    // is ten characters into it. Its opening quote is at img + 9, the byte the last case replaces.
    const std::size_t inImg = img + 20;
    ASSERT_EQ(whole[colon], ':');

    struct Case {
        const char* what;
        std::string text;
    };
    const auto with = [&](std::size_t where, const std::string& bad) { return whole.substr(0, where) + bad + whole.substr(where + 1); };
    // \xC3 opens a two-byte character but an ASCII byte follows it, and \xFF occurs nowhere in
    // UTF-8. The last case turns the escaped quote into \x, which is no JSON escape, so the file's
    // own string is broken there too.
    const std::vector<Case> cases = {
        {"cut by one byte", whole.substr(0, whole.size() - 1)},
        {"a NUL between two of the save's values", with(colon, std::string(1, '\0'))},
        {"a NUL inside the save's picture", with(inImg, std::string(1, '\0'))},
        {"an invalid UTF-8 byte inside the save's picture", with(inImg, "\xC3")},
        {"an invalid UTF-8 byte between two of the save's values", with(colon, "\xFF")},
        {"a broken member: the save's picture without its opening quote", with(img + 9, "x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.text, whole);
        engine::SettingsStore::ResetDefaultForTests();
        // With no backup, the settings and saves can only come back from the damaged file itself.
        std::filesystem::remove(backup);
        WriteFile(file, c.text);
        engine::LogCapture log;

        engine::SettingsStore& loaded = engine::SettingsStore::Default();
        EXPECT_TRUE(loaded.TakeDamageNotice());
        EXPECT_EQ(loaded.GetInt("current_xz"), 12);
        EXPECT_EQ(loaded.GetFloat("color_r"), 0.25f);
        EXPECT_EQ(loaded.GetInt("hadTut"), 1);
        const save_collection::Stored stored = save_collection::Read(GameUtils::SaveTrack);
        ASSERT_TRUE(stored.collection.has_value());
        EXPECT_EQ(LostSaves(saves, *stored.collection), std::vector<std::string>{});

        // The next save keeps every one of them.
        OpenGame(4, 1, 7);
        // Stores the collection again with the new save added, so a save that the reading had
        // dropped would now be gone from the file as well.
        save().SaveGame();
        const ordered_json after = Collection();
        EXPECT_EQ(LostSaves(saves, after), std::vector<std::string>{});
        EXPECT_TRUE(after.contains(save().saveId()));
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = true});
    }
}

TEST_F(SaveTest, SettingsLostToDamageComeBackFromTheLastFileThatReadWhole) {
    const ordered_json saves = Saves();
    auto& store = engine::SettingsStore::Default();
    store.SetInt("current_xz", 12);
    store.SetString(GameUtils::SaveTrack, saves.dump());
    // A start that reads the file whole keeps it as the backup; later changes do not touch it.
    engine::SettingsStore::ResetDefaultForTests();
    // The first call of Default after the reset reads the file and makes the backup before the
    // height is set, so current_y is in the file but not in the backup.
    engine::SettingsStore::Default().SetInt("current_y", 2);
    const std::filesystem::path file = engine::SettingsStore::Default().File();
    const std::filesystem::path backup = engine::SettingsStore::Default().BackupFile();
    ASSERT_TRUE(std::filesystem::exists(backup));
    EXPECT_EQ(ordered_json::parse(ReadFile(backup)).count("current_y"), 0u);
    const std::string whole = ReadFile(file);

    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // The closing brace is 9 characters into {"int":12}. The height is 2, so this match is the
    // width's entry.
    const std::size_t width = whole.find("{\"int\":12}") + 9;
    ASSERT_EQ(whole[width], '}');
    // The first cut leaves save-0 to save-89 in the file, yet the collection is taken whole from
    // the backup. The second case swaps the entry's closing brace for a bracket and leaves the
    // collection untouched.
    const std::vector<Case> cases = {
        // The saves after the cut come back with the backup's collection.
        {"cut inside the collection", whole.substr(0, whole.find("\\\"save-90\\\"")), "\"saveTrack\" taken from the backup"},
        {"the width's entry broken", whole.substr(0, width) + "]" + whole.substr(width + 1), "\"current_xz\" taken from the backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SettingsStore::ResetDefaultForTests();
        WriteFile(file, c.text);
        engine::LogCapture log;
        engine::SettingsStore& loaded = engine::SettingsStore::Default();
        EXPECT_TRUE(loaded.TakeDamageNotice());
        EXPECT_EQ(loaded.GetInt("current_xz"), 12);
        // Only the damaged file had the height; it is kept.
        EXPECT_EQ(loaded.GetInt("current_y"), 2);
        // All 124 saves, save-57 included: the first case has them from the backup, the second
        // from the file.
        EXPECT_EQ(ordered_json::parse(loaded.GetString(GameUtils::SaveTrack)), saves);
        EXPECT_TRUE(log.Contains(c.logged));
        WriteFile(file, whole);
    }
}
