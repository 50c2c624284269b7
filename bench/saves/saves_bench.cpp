// What the track saves cost with a full collection: storing one save among 100 that carry
// pictures (the collection changed and written through the settings file), rebuilding the
// save list of 100 cards, and making one picture. The last line adds storing and listing up
// and compares them with the target of 50 ms.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings_store.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_race_track.h"
#include "game/saves/save_scene.h"
#include "game/saves/scroll_content_save.h"
#include "game/ui/card_slider.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

struct BenchFolder {
    fs::path path;
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "gridracer-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        setenv("GRIDRACER_DATA_DIR", path.c_str(), 1);
        engine::SettingsStore::ResetDefaultForTests();
    }
    ~BenchFolder() {
        engine::SettingsStore::ResetDefaultForTests();
        fs::remove_all(path);
    }
};

// A capture-sized picture that looks like a track from above: sky, grass, grid lines and a
// few coloured blocks, with a little grain so the JPEG is not unrealistically small.
std::shared_ptr<engine::Texture2D> TrackPicture(unsigned seed) {
    const int size = save_scene::kCaptureSize;
    auto picture = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGB24);
    auto& px = picture->rawData();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            int r = 135, g = 200, b = 245;
            if (y < size * 3 / 4) {
                r = 70, g = 160, b = 70;
                if (x % 48 < 2 || y % 48 < 2) r = g = b = 230;
                if ((x / 48 + y / 48) % 5 == 0) r = 60, g = 60, b = 70;
                if ((x / 48 * 7 + y / 48 * 3) % 11 == 0) r = 200, g = 60, b = 50;
            }
            std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 3)];
            p[0] = static_cast<std::uint8_t>(std::clamp(r + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(b + grain, 0, 255));
        }
    }
    picture->Apply();
    return picture;
}

std::string PictureText(unsigned seed) {
    return ReadScreen::TextureToString(*ReadScreen::ScaleTexture(*TrackPicture(seed), 256, 256));
}

// A document of a mid-sized track: 40 placed objects and 8 stacks.
ordered_json Document(const std::string& id, const std::string& img, int n) {
    ordered_json track = ordered_json::object();
    for (int j = 0; j < 40; ++j) track[std::to_string(j)] = {{"id", j % 11}, {"transform", "0.3,0.1,-0.2,0,270,0"}};
    ordered_json stack = ordered_json::object();
    for (int j = 0; j < 8; ++j) stack[std::to_string(j)] = {{"id", 13}, {"transform", "0.1,0.02,0.5,0,0,0"}};
    char time[32];
    std::snprintf(time, sizeof time, "%02d/%02d/2026 %02d:%02d:%02d", 1 + n % 12, 1 + n % 28, n % 24, n % 60, (n * 7) % 60);
    return {{"data", {{"daytime", "01/01/2026 10:00"}, {"distance", "0"}, {"playerid", 1}, {"sizexz", 12}, {"sizey", 2},
                      {"inventory", "1,3,7"}, {"randomLength", 6}, {"removeLength", 4}}},
            {"track", track}, {"stack", stack}, {"time", time}, {"id", id}, {"rot", "-5.5,120,0"}, {"distance", "3.25"}, {"img", img}};
}

void Fill100() {
    ordered_json collection = ordered_json::object();
    for (int n = 0; n < 100; ++n) {
        const std::string id = "save-" + std::to_string(n);
        collection[id] = Document(id, PictureText(static_cast<unsigned>(n)), n);
    }
    engine::SettingsStore::Default().SetString("saveTrack", collection.dump());
}

void BM_SaveIntoCollectionOf100(benchmark::State& state) {
    BenchFolder folder;
    engine::Engine engine;
    Fill100();
    SaveRaceTrack& save = engine::GameObject::Create("Saves").AddComponent<SaveRaceTrack>();
    const ordered_json doc = Document("save-50", PictureText(999), 50);
    const std::size_t bytes = engine::SettingsStore::Default().GetString("saveTrack").size();
    for (auto _ : state) save.Save(doc);
    state.counters["collection_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SaveIntoCollectionOf100)->Unit(benchmark::kMillisecond);

void BM_ListCollectionOf100(benchmark::State& state) {
    BenchFolder folder;
    engine::Engine engine;
    Fill100();
    engine::GameObject& root = engine::GameObject::Create("SaveList");
    engine::GameObject& content = engine::GameObject::Create("Content", &root.transform());
    auto& slider = root.AddComponent<CardSlider>();
    slider.content = &content;
    auto& list = root.AddComponent<ScrollContentSave>();
    list.cardSlider = &slider;
    list.contentSave = &content;
    list.saveUI = &save_scene::SaveCardPrefab();
    engine.Step(0.02f);
    for (auto _ : state) {
        list.LoadSaveUI();
        // The old cards go at the end of the frame.
        engine.Step(0.02f);
    }
    state.counters["cards"] = static_cast<double>(content.transform().childCount());
}
BENCHMARK(BM_ListCollectionOf100)->Unit(benchmark::kMillisecond);

void BM_PictureOfOneSave(benchmark::State& state) {
    const auto capture = TrackPicture(7);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = ReadScreen::TextureToString(*ReadScreen::ScaleTexture(*capture, 256, 256));
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["img_KB"] = static_cast<double>(size) / 1e3;
}
BENCHMARK(BM_PictureOfOneSave)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of each benchmark while printing as usual.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto save = reporter.milliseconds.find("BM_SaveIntoCollectionOf100");
    const auto list = reporter.milliseconds.find("BM_ListCollectionOf100");
    if (save != reporter.milliseconds.end() && list != reporter.milliseconds.end()) {
        const double together = save->second + list->second;
        std::printf("store one of 100 and list 100: %.1f ms together (target under 50 ms: %.2f times the target)\n", together,
                    together / 50.0);
    }
    return 0;
}
