// The save collection is parsed once and kept while the stored text stays the same; any
// change of the text, by whichever writer, is read afresh.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/settings_store.h"
#include "game/saves/save_collection.h"
#include "tests/support/temp_data_folder.h"

using nlohmann::ordered_json;

namespace {

class SaveCollectionTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<TempDataFolder>("collection"); }
    void TearDown() override { folder_.reset(); }

    static ordered_json Ids(const save_collection::Stored& stored) {
        ordered_json ids = ordered_json::array();
        if (stored.collection) {
            for (auto it = stored.collection->begin(); it != stored.collection->end(); ++it) ids.push_back(it.key());
        }
        return ids;
    }

    std::unique_ptr<TempDataFolder> folder_;
};

TEST_F(SaveCollectionTest, EveryWriterOfTheStoredTextIsSeenAndCopiesStayApart) {
    save_collection::Write("saveTrack", ordered_json{{"a", {{"id", "a"}}}});
    save_collection::Stored first = save_collection::Read("saveTrack");
    EXPECT_EQ(Ids(first), ordered_json::array({"a"}));
    // Changing a read copy changes nothing that is stored or read later.
    (*first.collection)["x"] = ordered_json::object();
    EXPECT_EQ(Ids(save_collection::Read("saveTrack")), ordered_json::array({"a"}));

    // A cloud download or an opened share code writes the setting itself.
    engine::SettingsStore::Default().SetString("saveTrack", R"({"b":{"id":"b"}})");
    EXPECT_EQ(Ids(save_collection::Read("saveTrack")), ordered_json::array({"b"}));

    // Another process wrote the settings file; the store is read again.
    {
        engine::SettingsStore other(engine::SettingsStore::Default().File());
        other.SetString("saveTrack", R"({"c":{"id":"c"},"d":{"id":"d"}})");
    }
    engine::SettingsStore::ResetDefaultForTests();
    EXPECT_EQ(Ids(save_collection::Read("saveTrack")), ordered_json::array({"c", "d"}));

    // Text that is no collection any more reads as none, with the problem.
    engine::SettingsStore::Default().SetString("saveTrack", "[1,2]");
    const save_collection::Stored broken = save_collection::Read("saveTrack");
    EXPECT_TRUE(broken.present);
    EXPECT_FALSE(broken.collection.has_value());
    EXPECT_FALSE(broken.problem.empty());
}

}  // namespace
