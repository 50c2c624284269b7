#include "game/scenes/scene_list.h"

#include "engine/core/scene_manager.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/online_scene.h"
#include "game/scenes/replay_scene.h"
#include "game/shell/game_utils.h"

namespace scene_list {

void RegisterAll() {
    boot_scene::Register();
    menu_scene::Register();
    game_scene::Register();
    engine::SceneManager::Register(GameUtils::GameRecordIndex, engine::SceneDefinition{"Replay", nullptr, replay_scene::Build});
    engine::SceneManager::Register(GameUtils::GameOnlineIndex, engine::SceneDefinition{"OnlineGame", nullptr, online_scene::Build});
}

}  // namespace scene_list
