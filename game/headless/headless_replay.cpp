#include "game/headless/headless_replay.h"

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/text.h"
#include "game/headless/headless_game.h"
#include "game/saves/load_record.h"
#include "game/saves/replay_control.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

namespace headless_replay {

namespace {

// One physics step per frame, as in the headless game.
constexpr float kFrame = 0.02f;

}  // namespace

Result Play(const std::string& id, float maxSeconds) {
    Result result;
    auto engine = std::make_unique<engine::Engine>();
    scene_list::RegisterAll();
    // The menu's app state, with the record chosen as the record list does.
    GameManager& app = engine::GameObject::Create("GameManager").AddComponent<GameManager>();
    app.currentRecordId = id;
    engine->Step(kFrame);
    engine::SceneManager::LoadScene(GameUtils::GameRecordIndex);
    engine->StepFrames(2, kFrame);

    const LoadRecord* loader = LoadRecord::Instance.Get();
    ReplayControl* control = ReplayControl::Instance.Get();
    if (!loader || !control) {
        result.error = "the replay scene did not start";
        return result;
    }
    if (!loader->playable) {
        const engine::ui::Text* why = loader->textUnplayable.Get();
        result.error = why && !why->text.empty() ? why->text : "the record cannot be played";
        return result;
    }
    result.played = true;
    control->OnPlayPause();
    const int steps = static_cast<int>(std::ceil(maxSeconds / kFrame));
    engine::GameObject* card = control->resultsCard.Get();
    for (int step = 0; step < steps && !(card && card->activeInHierarchy()); ++step) {
        engine->Step(kFrame);
        result.raceSeconds += kFrame;
    }
    if (card && card->activeInHierarchy()) result.results = headless_game::PanelTexts(card->transform());
    return result;
}

}  // namespace headless_replay
