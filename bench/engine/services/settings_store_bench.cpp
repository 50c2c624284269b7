// What one stored-settings change costs: every Set rewrites and flushes the whole file, and
// the track save collection can make that file several megabytes.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/services/settings_store.h"

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
    fs::path path;
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "gridracer-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~BenchFolder() { fs::remove_all(path); }
};

std::string SaveCollection(size_t bytes) {
    std::string text = "{";
    while (text.size() < bytes) text += "\"id\":\"a1b2\",\"data\":\"0.5,-1,2\\n\\\"quoted\\\"\",";
    return text + "}";
}

// A small change with a save collection of the given size already stored.
void BM_SetIntWithCollection(benchmark::State& state) {
    BenchFolder folder;
    engine::SettingsStore store(folder.path / "settings.json");
    if (state.range(0) > 0) store.SetString("saveTrack", SaveCollection(static_cast<size_t>(state.range(0))));
    int n = 0;
    for (auto _ : state) store.SetInt("current_xz", ++n);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetIntWithCollection)->Arg(0)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Opening the store at app start.
void BM_Load(benchmark::State& state) {
    BenchFolder folder;
    fs::path file = folder.path / "settings.json";
    {
        engine::SettingsStore store(file);
        store.SetString("saveTrack", SaveCollection(static_cast<size_t>(state.range(0))));
        store.SetInt("current_xz", 8);
    }
    for (auto _ : state) {
        engine::SettingsStore store(file);
        benchmark::DoNotOptimize(store.GetInt("current_xz"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Load)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
