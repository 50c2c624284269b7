#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/settings_store.h"

// A fresh engine and an empty user data folder of its own for each test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gridracer-shell-XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("GRIDRACER_DATA_DIR", folder_.c_str(), 1);
        engine::SettingsStore::ResetDefaultForTests();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        engine::SettingsStore::ResetDefaultForTests();
        std::filesystem::remove_all(folder_);
    }
    // Reopens the stored settings as a restarted app would.
    void RestartSettings() { engine::SettingsStore::ResetDefaultForTests(); }

    engine::Engine& engine() { return *engine_; }
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
};
