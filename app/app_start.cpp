#include "app/app_start.h"

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/render/renderer.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/scenes/scene_list.h"

namespace app_start {

void Begin(engine::Engine& engine) {
    engine.Module<engine::Renderer>();
    engine.Module<engine::ui_draw::UiRenderer>();
    scene_list::RegisterAll();
    engine::SceneManager::LoadScene(0);
}

engine::EngineOptions HeadlessOptions() { return {.headless = true, .waitForSceneLoads = true, .simulateParticles = false}; }

}  // namespace app_start
