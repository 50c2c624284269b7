#include "engine/services/settings_store.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/log.h"
#include "tests/engine/services/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path file = folder.path / "settings.json";
};

TEST_F(SettingsStoreTest, KeysAreTypedAndAnotherKindReadsAsDefault) {
    SettingsStore store(file);
    EXPECT_FALSE(store.HasKey("current_xz"));
    EXPECT_EQ(store.GetInt("current_xz", 4), 4);

    store.SetInt("current_xz", 12);
    store.SetFloat("color_r", 0.25f);
    store.SetString("applename", "Ann");

    EXPECT_TRUE(store.HasKey("current_xz"));
    EXPECT_EQ(store.GetInt("current_xz", 4), 12);
    EXPECT_EQ(store.GetFloat("color_r", 1.0f), 0.25f);
    EXPECT_EQ(store.GetString("applename", "x"), "Ann");

    // Reading a key as another kind gives the caller's default, not a conversion.
    EXPECT_EQ(store.GetFloat("current_xz", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("current_xz", "none"), "none");
    EXPECT_EQ(store.GetInt("color_r", 7), 7);
    EXPECT_EQ(store.GetInt("applename", 7), 7);

    // Writing another kind replaces the value.
    store.SetString("current_xz", "wide");
    EXPECT_EQ(store.GetInt("current_xz", 4), 4);
    EXPECT_EQ(store.GetString("current_xz"), "wide");

    store.DeleteKey("current_xz");
    EXPECT_FALSE(store.HasKey("current_xz"));
    EXPECT_TRUE(store.HasKey("color_r"));
    store.DeleteKey("never-stored");

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("color_r"));
    EXPECT_FALSE(store.HasKey("applename"));
}

TEST_F(SettingsStoreTest, EveryChangeIsOnDiskWithoutAnExplicitSave) {
    SettingsStore writer(file);
    writer.SetInt("hadTut", 1);
    EXPECT_EQ(SettingsStore(file).GetInt("hadTut"), 1);

    writer.SetFloat("hadTut", 2.5f);
    EXPECT_EQ(SettingsStore(file).GetFloat("hadTut"), 2.5f);
    EXPECT_FALSE(SettingsStore(file).HasKey("other"));

    writer.SetString("other", "x");
    writer.DeleteKey("hadTut");
    SettingsStore afterDelete(file);
    EXPECT_FALSE(afterDelete.HasKey("hadTut"));
    EXPECT_EQ(afterDelete.GetString("other"), "x");

    writer.DeleteAll();
    EXPECT_FALSE(SettingsStore(file).HasKey("other"));
}

TEST_F(SettingsStoreTest, FloatsAndIntsComeBackBitForBit) {
    const std::vector<float> floats = {
        0.1f,
        1.0f / 3.0f,
        -2.5f,
        16777217.0f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        -0.0f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::nextafter(1.0f, 2.0f),
    };
    const std::vector<int> ints = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    {
        SettingsStore store(file);
        for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < ints.size(); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    SettingsStore reopened(file);
    for (size_t i = 0; i < floats.size(); ++i) {
        float back = reopened.GetFloat("f" + std::to_string(i), 123.0f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
    }
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(reopened.GetInt("i" + std::to_string(i), 5), ints[i]);
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan")));
}

TEST_F(SettingsStoreTest, LargeStringWithJsonSpecialCharactersRoundTrips) {
    // The track save collection is a JSON text of several megabytes kept in one string.
    std::string piece = "{\"name\":\"Tr\\\"ack\"}\n\r\t\\ / \x01\x1f caf\xc3\xa9 \xf0\x9d\x84\x9e \xe2\x80\xa8 end";
    piece.push_back('\0');
    std::string big;
    while (big.size() < 3'000'000) big += piece + std::to_string(big.size());
    {
        SettingsStore store(file);
        store.SetString("saveTrack", big);
        store.SetString("empty", "");
    }
    SettingsStore reopened(file);
    EXPECT_TRUE(reopened.GetString("saveTrack") == big);
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("empty", "default"), "");
}

TEST_F(SettingsStoreTest, EveryAsciiCharacterAtEveryOffsetRoundTrips) {
    // The writer skips plain text in blocks; a special character must be found wherever it
    // sits in a block.
    std::vector<std::string> texts;
    {
        SettingsStore store(file);
        for (int c = 0; c < 128; ++c) {
            std::string text;
            for (int offset = 0; offset < 17; ++offset) {
                text += std::string(static_cast<size_t>(offset), 'x');
                text += static_cast<char>(c);
                text += "yyyyyyyyy|";
            }
            texts.push_back(text);
            store.SetString("c" + std::to_string(c), text);
        }
    }
    SettingsStore reopened(file);
    for (int c = 0; c < 128; ++c) EXPECT_EQ(reopened.GetString("c" + std::to_string(c)), texts[static_cast<size_t>(c)]) << c;
}

TEST_F(SettingsStoreTest, InvalidUtf8IsStoredWithReplacementCharacters) {
    engine::LogCapture log;
    SettingsStore store(file);
    store.SetString("name", std::string("ab\xff" "cd"));
    const std::string expected = "ab\xef\xbf\xbd" "cd";
    EXPECT_EQ(store.GetString("name"), expected);
    EXPECT_EQ(SettingsStore(file).GetString("name"), expected);
    EXPECT_TRUE(log.Contains("not valid UTF-8"));

    // A key that cannot go into the file is refused; the file stays readable.
    store.SetInt(std::string("bad\xc0key"), 1);
    EXPECT_FALSE(store.HasKey(std::string("bad\xc0key")));
    EXPECT_EQ(SettingsStore(file).GetString("name"), expected);
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndWhatReadsIsKept) {
    struct Case {
        const char* what;
        std::string text;
        // The width setting before the damage is read.
        bool keepsWidth;
    };
    const std::vector<Case> cases = {
        {"truncated JSON", "{\"current_xz\":{\"int\":8},\"saveTrack\":{\"string\":\"abc", true},
        {"empty file", "", false},
        {"binary junk", std::string("\x00\x01\x02garbage", 10), false},
        {"JSON that is not an object", "[1,2,3]", false},
        {"nested deeper than a settings file", "{\"current_xz\":{\"int\":8},\"x\":{\"string\":[[[]]]}}", true},
        {"nested 100,000 deep", "{\"current_xz\":{\"int\":8},\"x\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder own;
        fs::path settings = own.path / "settings.json";
        WriteFile(settings, c.text);

        engine::LogCapture log;
        SettingsStore store(settings);
        EXPECT_EQ(store.HasKey("current_xz"), c.keepsWidth);
        EXPECT_FALSE(store.HasKey("x"));
        EXPECT_TRUE(log.Contains(settings.string()));
        EXPECT_TRUE(log.Contains("kept it as"));
        EXPECT_TRUE(store.TakeDamageNotice());
        EXPECT_FALSE(store.TakeDamageNotice());

        // The original bytes are kept under the broken name; nothing overwrites them.
        auto aside = FilesStartingWith(own.path, "settings.json.broken-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.text);
        // What was kept is already back on disk, as a file that reads whole.
        EXPECT_EQ(fs::exists(settings), c.keepsWidth);
        if (c.keepsWidth) {
            EXPECT_FALSE(SettingsStore(settings).TakeDamageNotice());
        }

        store.SetInt("current_xz", 6);
        EXPECT_EQ(SettingsStore(settings).GetInt("current_xz"), 6);
        EXPECT_EQ(ReadFile(aside[0]), c.text);
    }
}

TEST_F(SettingsStoreTest, DepthBoundIsFourLevels) {
    // Four levels read; five are refused before anything is built from them.
    WriteFile(file, "{\"current_xz\":{\"int\":8},\"x\":{\"string\":[[]]}}");
    {
        engine::LogCapture log;
        SettingsStore store(file);
        EXPECT_EQ(store.GetInt("current_xz"), 8);
        EXPECT_FALSE(log.Contains("nested deeper"));
    }
    fs::remove_all(folder.path);
    fs::create_directory(folder.path);
    WriteFile(file, "{\"current_xz\":{\"int\":8},\"x\":{\"string\":[[[]]]}}");
    engine::LogCapture log;
    SettingsStore store(file);
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_EQ(store.GetInt("current_xz"), 8);
    EXPECT_TRUE(log.Contains(file.string() + " is nested deeper than 4 levels; kept it as"));
}

TEST_F(SettingsStoreTest, SecondBrokenFileDoesNotReplaceTheFirstKeptCopy) {
    WriteFile(file, "first broken");
    SettingsStore first(file);
    WriteFile(file, "second broken");
    SettingsStore second(file);

    auto aside = FilesStartingWith(folder.path, "settings.json.broken-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken", "second broken"}));
}

TEST_F(SettingsStoreTest, EntriesNotUnderstoodAreLeftOutAndTheRestIsKept) {
    const std::string original =
        "{\"current_xz\":{\"int\":8},\"odd\":{\"int\":\"eight\"},\"huge\":{\"int\":99999999999},"
        "\"color_r\":{\"float\":\"0.5\"},\"bad_float\":{\"float\":\"half\"}}";
    WriteFile(file, original);
    engine::LogCapture log;
    SettingsStore store(file);

    EXPECT_EQ(store.GetInt("current_xz"), 8);
    EXPECT_EQ(store.GetFloat("color_r"), 0.5f);
    EXPECT_FALSE(store.HasKey("odd"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_FALSE(store.HasKey("bad_float"));
    EXPECT_TRUE(log.Contains("\"odd\""));
    EXPECT_TRUE(log.Contains("\"bad_float\""));

    auto aside = FilesStartingWith(folder.path, "settings.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original);
    // What was understood is already back on disk.
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("current_xz"), 8);
    EXPECT_EQ(reopened.GetFloat("color_r"), 0.5f);
}

TEST_F(SettingsStoreTest, TemporaryFilesOfSavesCutShortAreRemovedAtStart) {
    SettingsStore(file).SetInt("current_xz", 8);
    for (const char* name : {"settings.json.tmp-a1B2c3", "settings.json.tmp-XyZ987", "settings.json.tmp-000000"}) {
        WriteFile(folder.path / name, std::string(100'000, 'x'));
    }
    // Files that are not this store's temporary files stay.
    WriteFile(folder.path / "settings.json.broken-20261224-120000", "kept");
    WriteFile(folder.path / "other.json.tmp-a1B2c3", "kept");
    engine::LogCapture log;
    SettingsStore store(file);
    EXPECT_EQ(store.GetInt("current_xz"), 8);
    EXPECT_TRUE(FilesStartingWith(folder.path, "settings.json.tmp-").empty());
    EXPECT_TRUE(fs::exists(folder.path / "settings.json.broken-20261224-120000"));
    EXPECT_TRUE(fs::exists(folder.path / "other.json.tmp-a1B2c3"));
    EXPECT_TRUE(log.Contains("removed 3 temporary files"));
}

TEST_F(SettingsStoreTest, UnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // The name is long enough that the kept-aside name ("<name>.broken-<time>") is too long
    // for the file system, so the rename fails even for a user who may write anywhere.
    const fs::path longFile = folder.path / (std::string(240, 's') + ".json");
    WriteFile(longFile, "{not settings");
    engine::LogCapture log;
    SettingsStore store(longFile);
    EXPECT_TRUE(log.Contains("could not be moved aside"));
    store.SetInt("current_xz", 6);
    EXPECT_EQ(store.GetInt("current_xz"), 6);  // kept in memory
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("Stored settings not saved: " + longFile.string() + " could not be moved aside"));
    EXPECT_EQ(ReadFile(longFile), "{not settings");
    EXPECT_TRUE(FilesStartingWith(folder.path, std::string(240, 's') + ".json.tmp-").empty());
}

TEST_F(SettingsStoreTest, SaveReportsFailureAndKeepsValuesInMemory) {
    fs::path missing = folder.path / "no-such-folder" / "settings.json";
    engine::LogCapture log;
    SettingsStore store(missing);
    store.SetInt("current_y", 2);
    EXPECT_EQ(store.GetInt("current_y"), 2);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("Stored settings not saved"));

    fs::create_directory(folder.path / "no-such-folder");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(missing).GetInt("current_y"), 2);
}

TEST_F(SettingsStoreTest, DefaultStoreLivesInTheUserDataFolder) {
    TempFolder other;
    ::setenv("GRIDRACER_DATA_DIR", folder.path.c_str(), 1);
    SettingsStore::ResetDefaultForTests();
    EXPECT_EQ(SettingsStore::Default().File(), file);
    SettingsStore::Default().SetString("LOGGED_TYPE_NAME", "guest");
    EXPECT_EQ(&SettingsStore::Default(), &SettingsStore::Default());
    EXPECT_EQ(SettingsStore(file).GetString("LOGGED_TYPE_NAME"), "guest");

    ::setenv("GRIDRACER_DATA_DIR", other.path.c_str(), 1);
    SettingsStore::ResetDefaultForTests();
    EXPECT_FALSE(SettingsStore::Default().HasKey("LOGGED_TYPE_NAME"));

    ::setenv("GRIDRACER_DATA_DIR", folder.path.c_str(), 1);
    SettingsStore::ResetDefaultForTests();
    EXPECT_EQ(SettingsStore::Default().GetString("LOGGED_TYPE_NAME"), "guest");
    SettingsStore::ResetDefaultForTests();
    ::unsetenv("GRIDRACER_DATA_DIR");
}

}  // namespace
