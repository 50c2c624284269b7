#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/settings_store.h"

// A fresh, empty user data folder for one test: the stored settings and files of the test
// go there and nowhere near the developer's own. Removed again, with its settings, at the end.
class TempDataFolder {
public:
    explicit TempDataFolder(const std::string& tag = "test") {
        std::string pattern = "/tmp/gridracer-" + tag + "-XXXXXX";
        path_ = mkdtemp(pattern.data());
        setenv("GRIDRACER_DATA_DIR", path_.c_str(), 1);
        engine::SettingsStore::ResetDefaultForTests();
    }
    ~TempDataFolder() {
        engine::SettingsStore::ResetDefaultForTests();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
