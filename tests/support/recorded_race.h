#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/services/settings_store.h"
#include "game/headless/headless_game.h"
#include "game/saves/record_command.h"

// One real race, played headless and saved as a record the way the command line's --record
// does, once per test program; tests copy its record files into their own data folder.
// Call before the test makes its own engine.
class RecordedRace {
public:
    // The record's id; its files lie under Folder() / "Records".
    static const std::string& Id() { return Get().id_; }
    static const std::filesystem::path& Folder() { return Get().folder_; }
    static const headless_game::Result& Race() { return Get().race_; }

    // Copies the record files into the data folder `into` (which gets its own Records/).
    static void CopyInto(const std::filesystem::path& into) {
        std::filesystem::copy(Folder() / "Records", into / "Records",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

private:
    RecordedRace() {
        const char* before = std::getenv("GRIDRACER_DATA_DIR");
        const std::string restore = before ? before : "";
        std::string pattern = "/tmp/gridracer-recorded-XXXXXX";
        folder_ = mkdtemp(pattern.data());
        setenv("GRIDRACER_DATA_DIR", folder_.c_str(), 1);
        engine::SettingsStore::ResetDefaultForTests();
        headless_game::Options options;
        options.width = 6;
        options.seed = 3;
        std::optional<std::string> id;
        options.afterRace = [&id](engine::Engine&) { id = record_command::RecordFinishedRace(); };
        race_ = headless_game::Play(options);
        if (restore.empty()) {
            unsetenv("GRIDRACER_DATA_DIR");
        } else {
            setenv("GRIDRACER_DATA_DIR", restore.c_str(), 1);
        }
        engine::SettingsStore::ResetDefaultForTests();
        if (!id) throw std::runtime_error("the recorded race was not recorded: " + race_.error);
        id_ = *id;
    }
    ~RecordedRace() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    static RecordedRace& Get() {
        static RecordedRace race;
        return race;
    }

    std::filesystem::path folder_;
    std::string id_;
    headless_game::Result race_;
};
