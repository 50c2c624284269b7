#include "app/record_shots.h"

#include <functional>
#include <memory>
#include <optional>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera_target.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/headless/headless_game.h"
#include "game/saves/record_command.h"
#include "game/saves/replay_control.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

namespace record_shots {

namespace {

constexpr float kFrame = 0.02f;

// One scene drawn at width x height; `act` runs between the frames and names the pictures to
// take ("" takes none).
using Act = std::function<std::string(engine::Engine& engine)>;

bool Shoot(int width, int height, int scene, const std::optional<std::string>& recordId, const std::vector<Act>& acts,
           const std::filesystem::path& folder, std::vector<std::string>& written, std::string& error) {
    engine::Engine engine({.headless = false, .screenWidth = width, .screenHeight = height});
    engine.Module<engine::Renderer>();
    auto& interface = engine.Module<engine::ui_draw::UiRenderer>();
    scene_list::RegisterAll();
    if (recordId) engine::GameObject::Create("GameManager").AddComponent<GameManager>().currentRecordId = recordId;
    engine::SceneManager::LoadScene(scene);
    engine.Step(kFrame);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        error = "scene " + std::to_string(scene) + " has no main camera";
        return false;
    }
    auto target = std::make_shared<engine::RenderTexture>(width, height);
    engine::SetTargetTexture(*camera, target);
    interface.target = target;
    for (const Act& act : acts) {
        const std::string name = act(engine);
        if (name.empty()) continue;
        const std::filesystem::path path = folder / (name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        if (!engine::png::Write(path.string(), *target->ReadPixelsRGB24())) {
            error = "cannot write " + path.string();
            return false;
        }
        written.push_back(path.string());
    }
    return true;
}

void Press(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    if (auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr) button->Press();
}

}  // namespace

std::vector<std::string> Write(const std::filesystem::path& folder, std::string& error) {
    // Two races, recorded as the results panel's button records them.
    std::optional<std::string> last;
    for (const std::uint32_t seed : {5u, 3u}) {
        headless_game::Options options;
        options.seed = seed;
        options.afterRace = [&last](engine::Engine&) { last = record_command::RecordFinishedRace(); };
        const headless_game::Result race = headless_game::Play(options);
        if (!last) {
            error = "no race could be recorded: " + (race.error.empty() ? std::string("the race did not end") : race.error);
            return {};
        }
    }

    std::vector<std::string> written;
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const std::vector<Act> menu = {[](engine::Engine& e) {
                                           Press("BtnOpenRecords");
                                           e.StepFrames(3, kFrame);
                                           return std::string("menu_records");
                                       }};
        if (!Shoot(width, height, GameUtils::MenuIndex, std::nullopt, menu, folder, written, error)) return {};

        const std::vector<Act> replay = {[](engine::Engine& e) {
                                             if (ReplayControl* control = ReplayControl::Instance.Get()) control->OnPlayPause();
                                             // Two seconds into the race.
                                             e.StepFrames(100, kFrame);
                                             return std::string("replay");
                                         },
                                         [](engine::Engine& e) {
                                             const ReplayControl* control = ReplayControl::Instance.Get();
                                             const engine::GameObject* card = control ? control->resultsCard.Get() : nullptr;
                                             for (int frame = 0; frame < 9000 && !(card && card->activeInHierarchy()); ++frame) e.Step(kFrame);
                                             e.StepFrames(2, kFrame);
                                             return std::string("replay_results");
                                         }};
        if (!Shoot(width, height, GameUtils::GameRecordIndex, last, replay, folder, written, error)) return {};
    }
    return written;
}

}  // namespace record_shots
