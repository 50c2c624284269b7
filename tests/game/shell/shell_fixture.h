#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/services/settings_store.h"
#include "tests/support/temp_data_folder.h"

// A fresh engine and an empty user data folder of its own for each test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("shell");
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }
    // Reopens the stored settings as a restarted app would.
    void RestartSettings() { engine::SettingsStore::ResetDefaultForTests(); }

    engine::Engine& engine() { return *engine_; }
    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
};
