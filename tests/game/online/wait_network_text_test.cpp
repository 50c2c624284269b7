#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/online/network_client.h"
#include "game/online/wait_network_text.h"
#include "tests/support/temp_data_folder.h"

namespace {

// The dots count up once a second while a room client exists, and stand still without one.
TEST(WaitNetworkText, DotsCountUpOnlyWhileARoomClientExists) {
    TempDataFolder folder("wait-dots");
    engine::Engine engine({.headless = true});
    engine::GameObject& object = engine::GameObject::Create("Dots");
    auto& text = object.AddComponent<engine::ui::Text>();
    object.AddComponent<WaitNetworkText>();
    engine.StepFrames(150, 0.02f);
    EXPECT_EQ(text.text, "");

    engine::GameObject& clientObject = engine::GameObject::Create("NetworkClient");
    auto& client = clientObject.AddComponent<Project::Networking::NetworkClient>();
    client.autoConnect = false;
    client.loadMenuOnStart = false;
    const char* expected[] = {".", "..", "...", "", "."};
    for (const char* dots : expected) {
        engine.StepFrames(51, 0.02f);
        EXPECT_EQ(text.text, dots);
    }
}

}  // namespace
