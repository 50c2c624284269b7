// What the race records cost: listing 100 records (the index, then the 100 .info files the
// list reads, as the menu's list and --records do), and writing one record whose lanes have
// 600 points each, among 100 others (its two files and the index, each flushed to disk).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/services/log.h"
#include "game/saves/record_command.h"
#include "game/saves/save_system.h"

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
    fs::path path;
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "gridracer-records-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        setenv("GRIDRACER_DATA_DIR", path.c_str(), 1);
    }
    ~BenchFolder() { fs::remove_all(path); }
};

// A record's game data with lanes of `points` points, a little apart as the path samples them.
codec::nrbf::GamePlayData Info(int points) {
    codec::nrbf::GamePlayData info;
    info.daytime = "12/24/2026 12:30";
    info.distance = 412.5f;
    info.playerid = 1;
    info.sizexz = 20;
    info.sizey = 3;
    for (int i = 0; i < points; ++i) {
        const float t = static_cast<float>(i) * 0.0031f;
        info.v0x.push_back(t);
        info.v0y.push_back(0.08f);
        info.v0z.push_back(-t);
        info.v1x.push_back(t + 0.02f);
        info.v1y.push_back(0.08f);
        info.v1z.push_back(-t - 0.02f);
    }
    return info;
}

// The placed objects of a full track: 60 pieces and stacks.
std::vector<GameObjectData> Objects() {
    std::vector<GameObjectData> objects;
    for (int i = 0; i < 60; ++i) objects.push_back({i % 14, {0.1f * static_cast<float>(i % 20), 0.08f, 0.1f * static_cast<float>(i / 20), 0, 90, 0}});
    return objects;
}

// 100 stored records with 300-point lanes; their ids in saved order.
std::vector<std::string> StoreHundred() {
    std::vector<std::string> ids;
    const auto info = Info(300);
    const auto objects = Objects();
    for (int i = 0; i < 100; ++i) {
        ids.push_back("record12301224" + std::to_string(2000 + i));
        if (!SaveSystem::WriteRecord(ids.back(), info, objects, ids)) std::abort();
    }
    return ids;
}

void BM_ListHundredRecords(benchmark::State& state) {
    BenchFolder folder;
    StoreHundred();
    for (auto _ : state) {
        const std::vector<std::string> lines = record_command::ListLines();
        if (lines.size() != 100) state.SkipWithError("not every record was listed");
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ListHundredRecords)->Unit(benchmark::kMillisecond);

void BM_WriteRecordWith600PointLanes(benchmark::State& state) {
    BenchFolder folder;
    std::vector<std::string> ids = StoreHundred();
    const auto info = Info(600);
    const auto objects = Objects();
    int n = 0;
    for (auto _ : state) {
        const std::string id = "recordnew" + std::to_string(n++);
        ids.push_back(id);
        if (!SaveSystem::WriteRecord(id, info, objects, ids)) state.SkipWithError("the record was not written");
        ids.pop_back();
    }
    state.counters["info_bytes"] = static_cast<double>(fs::file_size(folder.path / "Records" / "Data" / "recordnew0.info"));
    state.counters["dat_bytes"] = static_cast<double>(fs::file_size(folder.path / "Records" / "Data" / "recordnew0.dat"));
}
BENCHMARK(BM_WriteRecordWith600PointLanes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
