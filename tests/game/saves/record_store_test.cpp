// The race record file store: names, paths, writing, reading, deleting, and what it does with
// files that are missing, unreadable or named outside the name rule.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/nrbf/record_classes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "game/saves/record_files.h"
#include "game/saves/record_id.h"
#include "game/saves/save_system.h"
#include "game/saves/save_time.h"
#include "game/shell/game_manager.h"
#include "tests/support/temp_data_folder.h"

namespace fs = std::filesystem;
namespace nrbf = codec::nrbf;

namespace {

nrbf::GamePlayData Info(float distance) {
    nrbf::GamePlayData info;
    info.daytime = "12/22/2026 20:10";
    info.distance = distance;
    info.playerid = 1;
    info.sizexz = 8;
    info.sizey = 2;
    info.v0x = {0.05f, 0.15f};
    info.v0y = {0.0f, 0.08f};
    info.v0z = {0.25f, 0.35f};
    info.v1x = {0.1f};
    info.v1y = {0.0f};
    info.v1z = {0.3f};
    return info;
}

const std::vector<GameObjectData> kObjects = {{11, {0.1f, 0.0f, 0.2f, 0.0f, 90.0f, 0.0f}}, {3, {0.3f, 0.08f, 0.2f, 0.0f, 180.0f, 0.0f}}};

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> StoredIndex() {
    auto index = nrbf::ReadGameAdapterData(Bytes(record_files::IndexPath()));
    EXPECT_TRUE(index.ok());
    return index ? index->saverecordid : std::vector<std::string>{};
}

class RecordStore : public ::testing::Test {
protected:
    TempDataFolder folder_{"records"};
};

TEST(RecordNames, OnlyLettersDigitsUnderscoreAndDashNameARecord) {
    struct Case {
        const char* id;
        bool valid;
    };
    const Case cases[] = {{"record201012222026", true}, {"record201012222026-2", true}, {"My_Record-7", true}, {"", false},
                          {"..", false},           {"../settings", false},        {"a/b", false},         {"a\\b", false},
                          {"rec.info", false},     {" record", false},            {"rec\nord", false},    {"r\xc3\xa9", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(record_files::IsValidRecordId(c.id), c.valid) << c.id;
        EXPECT_EQ(record_files::InfoPath(c.id).has_value(), c.valid) << c.id;
        EXPECT_EQ(record_files::DataPath(c.id).has_value(), c.valid) << c.id;
    }
}

TEST_F(RecordStore, IdsNameTheMinuteAndASecondRecordInThatMinuteGetsASuffix) {
    const save_time::DateTime at{2026, 4, 5, 9, 7, 59};
    const std::string id = record_id::ForTime(at);
    EXPECT_EQ(id, "record090704052026");
    EXPECT_EQ(record_id::Unique(id, {}), id);
    EXPECT_EQ(record_id::Unique(id, {"other", id}), id + "-2");
    EXPECT_EQ(record_id::Unique(id, {id, id + "-2"}), id + "-3");
    // Files on disk count too, even when the list does not name them.
    ASSERT_TRUE(SaveSystem::WriteRecord(id, Info(1.0f), kObjects, {}));
    EXPECT_EQ(record_id::Unique(id, {}), id + "-2");
}

TEST_F(RecordStore, ARecordReadsBackAsWrittenAndTheIndexNamesIt) {
    ASSERT_TRUE(SaveSystem::WriteRecord("recordA", Info(87.25f), kObjects, {"older", "recordA"}));
    const auto index = SaveSystem::LoadRecords();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->saverecordid, (std::vector<std::string>{"older", "recordA"}));
    const auto info = SaveSystem::LoadInfoRecord("recordA");
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, Info(87.25f));
    const auto objects = SaveSystem::LoadDataRecord("recordA");
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), kObjects.size());
    for (std::size_t i = 0; i < kObjects.size(); ++i) {
        EXPECT_EQ((*objects)[i].id, kObjects[i].id);
        EXPECT_EQ((*objects)[i].objecttransform, kObjects[i].objecttransform);
    }
    // Every write went through a temporary file that is gone again.
    for (const auto& entry : fs::recursive_directory_iterator(record_files::RecordsFolder())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(RecordStore, RefusedIdsBuildNoPathAndTouchNoFile) {
    engine::LogCapture log;
    for (const char* bad : {"../../settings", "..", "a/b", ""}) {
        EXPECT_FALSE(SaveSystem::WriteRecord(bad, Info(1.0f), kObjects, {bad})) << bad;
        EXPECT_FALSE(SaveSystem::LoadInfoRecord(bad)) << bad;
        EXPECT_FALSE(SaveSystem::LoadDataRecord(bad)) << bad;
        SaveSystem::DeleteRecord(bad);
    }
    EXPECT_TRUE(log.Contains("Record id refused"));
    EXPECT_FALSE(fs::exists(record_files::IndexPath()));
    EXPECT_FALSE(fs::exists(folder_.path() / "settings.info"));
}

TEST_F(RecordStore, MissingAndUnreadableFilesReadAsNoneWithALogLine) {
    engine::LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadRecords());
    EXPECT_FALSE(SaveSystem::LoadInfoRecord("nothing"));
    EXPECT_TRUE(log.Contains("Record file not found: " + record_files::InfoPath("nothing")->string()));
    EXPECT_FALSE(SaveSystem::LoadDataRecord("nothing"));
    EXPECT_TRUE(log.Contains("Record file not found: " + record_files::DataPath("nothing")->string()));

    // A torn .info, and a .dat that holds an index instead of a list.
    WriteBytes(*record_files::InfoPath("broken"), {0x00, 0x01, 0x00});
    WriteBytes(*record_files::DataPath("broken"), nrbf::WriteGameAdapterData({{"x"}}));
    EXPECT_FALSE(SaveSystem::LoadInfoRecord("broken"));
    EXPECT_FALSE(SaveSystem::LoadDataRecord("broken"));
    EXPECT_TRUE(log.Contains("Record file " + record_files::InfoPath("broken")->string() + " cannot be read"));
    EXPECT_TRUE(log.Contains("Record file " + record_files::DataPath("broken")->string() + " cannot be read"));
}

TEST_F(RecordStore, ObjectsWhoseTransformIsNotSixNumbersAreLeftOut) {
    nrbf::GameObjectDataList list = nrbf::GameObjectDataList::From({{1, {1, 2, 3, 4, 5, 6}}, {2, {1, 2, 3}}, {3, {6, 5, 4, 3, 2, 1}}});
    WriteBytes(*record_files::DataPath("odd"), nrbf::WriteGameObjectDataList(list));
    engine::LogCapture log;
    const auto objects = SaveSystem::LoadDataRecord("odd");
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), 2u);
    EXPECT_EQ((*objects)[0].id, 1);
    EXPECT_EQ((*objects)[1].id, 3);
    EXPECT_TRUE(log.Contains("object 2 skipped"));
}

TEST_F(RecordStore, ABrokenIndexIsKeptAsideAndTheNextSaveStartsANewOne) {
    const std::vector<std::uint8_t> junk = {0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff};
    WriteBytes(record_files::IndexPath(), junk);
    engine::LogCapture log;
    // With no record files there is nothing to rebuild it from.
    EXPECT_FALSE(SaveSystem::LoadRecords());
    EXPECT_TRUE(log.Contains("kept it as"));
    EXPECT_FALSE(fs::exists(record_files::IndexPath()));
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(record_files::RecordsFolder())) {
        if (entry.path().filename().string().rfind("saverecords.rvd.broken-", 0) == 0) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), junk);

    ASSERT_TRUE(SaveSystem::WriteRecord("fresh", Info(2.0f), kObjects, {"fresh"}));
    EXPECT_EQ(StoredIndex(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(Bytes(aside[0]), junk);
}

TEST_F(RecordStore, ADamagedOrMissingIndexIsRebuiltFromTheRecordFilesInTheOrderOfTheirDates) {
    // Written in one order, dated in another: the dates decide.
    const std::vector<std::string> byDate = {"rec-b", "rec-c", "rec-a"};
    for (const char* id : {"rec-a", "rec-b", "rec-c"}) ASSERT_TRUE(SaveSystem::WriteRecord(id, Info(1.0f), kObjects, {}));
    const auto now = fs::last_write_time(*record_files::InfoPath("rec-a"));
    for (std::size_t i = 0; i < byDate.size(); ++i) {
        fs::last_write_time(*record_files::InfoPath(byDate[i]), now - std::chrono::hours(24 * (3 - i)));
    }
    const std::vector<std::uint8_t> whole = nrbf::WriteGameAdapterData({{"rec-a", "rec-b", "rec-c"}});
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"cut short by one byte", [&] { WriteBytes(record_files::IndexPath(), {whole.begin(), whole.end() - 1}); }},
        {"cut to its header", [&] { WriteBytes(record_files::IndexPath(), {whole.begin(), whole.begin() + 17}); }},
        {"missing", [] { fs::remove(record_files::IndexPath()); }},
        {"larger than the cap", [] { fs::resize_file(record_files::IndexPath(), record_files::kMaxFileBytes + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(record_files::IndexPath(), whole);
        c.damage();
        engine::LogCapture log;
        const auto index = SaveSystem::LoadRecords();
        ASSERT_TRUE(index);
        EXPECT_EQ(index->saverecordid, byDate);
        EXPECT_EQ(SaveSystem::TakeRebuiltNotice(), std::optional<std::size_t>(3));
        EXPECT_EQ(SaveSystem::TakeRebuiltNotice(), std::nullopt);
        EXPECT_TRUE(log.Contains("rebuilt it from the 3 records"));
        // Written again, so the next start reads it as it is.
        EXPECT_EQ(StoredIndex(), byDate);
        ASSERT_TRUE(SaveSystem::LoadRecords());
        EXPECT_EQ(SaveSystem::TakeRebuiltNotice(), std::nullopt);
    }
}

TEST_F(RecordStore, RecordFilesLargerThanTheCapAreRefusedUnread) {
    ASSERT_TRUE(SaveSystem::WriteRecord("big", Info(1.0f), kObjects, {"big"}));
    fs::resize_file(*record_files::InfoPath("big"), record_files::kMaxFileBytes + 1);
    fs::resize_file(*record_files::DataPath("big"), record_files::kMaxFileBytes + 1);
    std::string infoProblem, objectsProblem;
    EXPECT_FALSE(SaveSystem::LoadInfoRecord("big", &infoProblem));
    EXPECT_FALSE(SaveSystem::LoadDataRecord("big", &objectsProblem));
    EXPECT_EQ(infoProblem, "its game data file is larger than 16 MB (16777217 bytes)");
    EXPECT_EQ(objectsProblem, "its objects file is larger than 16 MB (16777217 bytes)");
    // At the cap it is read: the record, then bytes past its end.
    fs::resize_file(*record_files::InfoPath("big"), record_files::kMaxFileBytes);
    EXPECT_TRUE(SaveSystem::LoadInfoRecord("big"));
}

TEST_F(RecordStore, DeletingARecordWhoseFilesAreGoneLogsEachAndStillRewritesTheIndex) {
    engine::Engine engine;
    GameManager& app = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    GameManager::deleteRecordFiles = &SaveSystem::DeleteRecord;
    ASSERT_TRUE(SaveSystem::WriteRecord("keep", Info(1.0f), kObjects, {"keep"}));
    ASSERT_TRUE(SaveSystem::WriteRecord("gone", Info(2.0f), kObjects, {"keep", "gone"}));
    app.SetSaveRecordID({"keep", "gone"});
    fs::remove(*record_files::InfoPath("gone"));
    fs::remove(*record_files::DataPath("gone"));

    engine::LogCapture log;
    app.RemoveRecord("gone");
    EXPECT_TRUE(log.Contains("Save file not found in " + record_files::InfoPath("gone")->string()));
    EXPECT_TRUE(log.Contains("Save file not found in " + record_files::DataPath("gone")->string()));
    EXPECT_EQ(StoredIndex(), std::vector<std::string>{"keep"});
    EXPECT_TRUE(SaveSystem::LoadInfoRecord("keep"));

    // After deleting the only record the index holds an empty array, and its files are gone.
    app.RemoveRecord("keep");
    EXPECT_TRUE(fs::exists(record_files::IndexPath()));
    EXPECT_TRUE(StoredIndex().empty());
    EXPECT_FALSE(fs::exists(*record_files::InfoPath("keep")));
    EXPECT_FALSE(fs::exists(*record_files::DataPath("keep")));
    GameManager::deleteRecordFiles = nullptr;
}

TEST_F(RecordStore, WithoutAnAppStateADeleteKeepsTheOtherIndexEntries) {
    ASSERT_TRUE(SaveSystem::WriteRecord("a", Info(1.0f), kObjects, {"a"}));
    ASSERT_TRUE(SaveSystem::WriteRecord("b", Info(1.0f), kObjects, {"a", "b"}));
    SaveSystem::DeleteRecord("a");
    EXPECT_EQ(StoredIndex(), std::vector<std::string>{"b"});
    EXPECT_FALSE(fs::exists(*record_files::InfoPath("a")));
}

TEST_F(RecordStore, LeftoversOfCutShortWritesAreRemoved) {
    const fs::path leftover = record_files::DataFolder() / "recordX.info.tmp-Ab12Cd";
    WriteBytes(leftover, {1, 2, 3});
    WriteBytes(record_files::RecordsFolder() / "saverecords.rvd.tmp-Zz99Yy", {4});
    ASSERT_TRUE(SaveSystem::WriteRecord("kept", Info(1.0f), kObjects, {"kept"}));
    record_files::RemoveLeftovers();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(record_files::RecordsFolder() / "saverecords.rvd.tmp-Zz99Yy"));
    EXPECT_TRUE(fs::exists(*record_files::InfoPath("kept")));
    EXPECT_TRUE(fs::exists(record_files::IndexPath()));
}

}  // namespace
