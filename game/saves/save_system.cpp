#include "game/saves/save_system.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "engine/services/log.h"
#include "game/saves/record_files.h"
#include "game/saves/record_play_data.h"
#include "game/saves/save_time.h"
#include "game/shell/game_manager.h"

namespace fs = std::filesystem;
namespace nrbf = codec::nrbf;
using engine::Log;

namespace {

bool MakeFolders() {
    std::error_code ec;
    fs::create_directories(record_files::DataFolder(), ec);
    if (ec) Log::Line("Record not saved: cannot create ", record_files::DataFolder().string(), " (", ec.message(), ")");
    return !ec;
}

std::string Timestamp() {
    const save_time::DateTime t = save_time::Now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// Moves an unreadable index out of the way so that no later save writes over it.
void KeepIndexAside(const std::string& why) {
    const fs::path index = record_files::IndexPath();
    fs::path aside = index;
    aside += ".broken-" + Timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = index;
        aside += ".broken-" + Timestamp() + "-" + std::to_string(n);
    }
    fs::rename(index, aside, ec);
    if (ec) {
        Log::Line("Record index ", index.string(), " ", why, " and could not be moved aside (", ec.message(), ")");
        return;
    }
    Log::Line("Record index ", index.string(), " ", why, "; kept it as ", aside.string());
}

// Reads one record file (`what` it holds, for the problem text); a missing file and an
// unreadable one each get their log line.
template <typename T, typename Read>
std::optional<T> ReadRecordFile(const std::optional<fs::path>& file, Read read, const char* what, std::string* problem) {
    const auto refuse = [&](const std::string& why) {
        if (problem) *problem = std::string("its ") + what + " " + why;
        return std::nullopt;
    };
    if (!file) return refuse("cannot be named: the id is not a record name");
    const record_files::ReadResult found = record_files::ReadWhole(*file);
    if (found.missing) {
        Log::Line("Record file not found: ", file->string());
        return refuse("file is missing");
    }
    if (!found.bytes) return refuse("file " + found.problem);
    auto value = read(*found.bytes, nrbf::Limits{});
    if (!value) {
        Log::Line("Record file ", file->string(), " cannot be read: ", value.error().reason);
        return refuse("cannot be read (" + value.error().reason + ")");
    }
    return std::move(*value);
}

std::optional<std::size_t>& RebuiltNotice() {
    static std::optional<std::size_t> rebuilt;
    return rebuilt;
}

// A new index of every record whose files are in the data folder, written at once; none
// when there are no record files.
std::optional<nrbf::GameAdapterData> RebuildIndex(const std::string& why) {
    std::vector<std::string> ids = record_files::RecordIdsByFileDate();
    if (ids.empty()) return std::nullopt;
    Log::Line("Record index ", why, "; rebuilt it from the ", ids.size(), " record", ids.size() == 1 ? "" : "s", " in ",
              record_files::DataFolder().string());
    SaveSystem::WriteIndex(ids);
    RebuiltNotice() = ids.size();
    return nrbf::GameAdapterData{std::move(ids)};
}

}  // namespace

bool SaveSystem::SaveRecord(const std::string& filename, const std::vector<GameObjectData>& objects) {
    std::vector<std::string> index;
    if (const GameManager* app = GameManager::Instance.Get()) index = app->SaveRecordID();
    return WriteRecord(filename, RacePlayData(save_time::Now()), objects, index);
}

bool SaveSystem::WriteRecord(const std::string& filename, const nrbf::GamePlayData& info, const std::vector<GameObjectData>& objects,
                             const std::vector<std::string>& index) {
    const auto infoPath = record_files::InfoPath(filename);
    const auto dataPath = record_files::DataPath(filename);
    if (!infoPath || !dataPath || !MakeFolders()) return false;

    std::vector<nrbf::GameObjectData> list;
    list.reserve(objects.size());
    for (const GameObjectData& object : objects) {
        list.push_back({object.id, std::vector<float>(object.objecttransform.begin(), object.objecttransform.end())});
    }
    // The record's files first: the index may only name a record that is wholly there.
    if (!record_files::WriteWhole(*infoPath, nrbf::WriteGamePlayData(info))) return false;
    if (!record_files::WriteWhole(*dataPath, nrbf::WriteGameObjectDataList(nrbf::GameObjectDataList::From(std::move(list))))) return false;
    return WriteIndex(index);
}

bool SaveSystem::WriteIndex(const std::vector<std::string>& ids) {
    if (!MakeFolders()) return false;
    return record_files::WriteWhole(record_files::IndexPath(), nrbf::WriteGameAdapterData(nrbf::GameAdapterData{ids}));
}

std::optional<nrbf::GameAdapterData> SaveSystem::LoadRecords() {
    const fs::path file = record_files::IndexPath();
    const record_files::ReadResult found = record_files::ReadWhole(file);
    if (found.missing) return RebuildIndex("is missing");
    if (!found.bytes) {
        KeepIndexAside(found.problem);
        return RebuildIndex(found.problem);
    }
    auto index = nrbf::ReadGameAdapterData(*found.bytes);
    if (!index) {
        const std::string why = "cannot be read (" + index.error().reason + ")";
        KeepIndexAside(why);
        return RebuildIndex(why);
    }
    return std::move(*index);
}

std::optional<std::size_t> SaveSystem::TakeRebuiltNotice() { return std::exchange(RebuiltNotice(), std::nullopt); }

std::optional<nrbf::GamePlayData> SaveSystem::LoadInfoRecord(const std::string& filename, std::string* problem) {
    return ReadRecordFile<nrbf::GamePlayData>(record_files::InfoPath(filename), nrbf::ReadGamePlayData, "game data", problem);
}

std::optional<std::vector<GameObjectData>> SaveSystem::LoadDataRecord(const std::string& filename, std::string* problem) {
    const auto list = ReadRecordFile<nrbf::GameObjectDataList>(record_files::DataPath(filename), nrbf::ReadGameObjectDataList,
                                                               "objects", problem);
    if (!list) return std::nullopt;
    std::vector<GameObjectData> objects;
    for (const nrbf::GameObjectData& object : list->Objects()) {
        if (object.objecttransform.size() != 6) {
            Log::Line("Record ", filename, ": object ", object.id, " skipped, its transform holds ", object.objecttransform.size(),
                      " numbers instead of 6");
            continue;
        }
        GameObjectData data{object.id, {}};
        for (std::size_t i = 0; i < 6; ++i) data.objecttransform[i] = object.objecttransform[i];
        objects.push_back(data);
    }
    return objects;
}

void SaveSystem::DeleteRecord(const std::string& filename) {
    const auto infoPath = record_files::InfoPath(filename);
    const auto dataPath = record_files::DataPath(filename);
    if (!infoPath || !dataPath) return;
    std::vector<std::string> index;
    if (const GameManager* app = GameManager::Instance.Get()) {
        index = app->SaveRecordID();
    } else if (auto stored = LoadRecords()) {
        // No app state (the command line): the stored index less this record.
        for (std::string& id : stored->saverecordid) {
            if (id != filename) index.push_back(std::move(id));
        }
    }
    if (!WriteIndex(index)) {
        Log::Line("Record ", filename, " kept: the index could not be rewritten without it");
        return;
    }
    for (const fs::path& file : {*infoPath, *dataPath}) {
        std::error_code ec;
        if (fs::remove(file, ec)) continue;
        if (ec) {
            Log::Line("Record file ", file.string(), " could not be deleted: ", ec.message());
        } else {
            Log::Line("Save file not found in ", file.string());
        }
    }
}
