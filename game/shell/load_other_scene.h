#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

// Opens another scene in the background behind a loading panel whose bar follows the load.
class LoadOtherScene : public engine::Component {
public:
    // Loading panel, shown when a load starts.
    engine::Ref<engine::GameObject> panelLoad;
    // Progress bar: its fill amount shows the load progress.
    engine::Ref<engine::ui::Image> loadAsyncImg;
    // Scene number that OnLoadOtherScene loads.
    int sceneIndex = 0;
    // Load at once when the scene starts.
    bool isStart = false;

    void Start() override;

    // Shows the loading panel and loads scene sceneIndex.
    void OnLoadOtherScene();
    // Shows the loading panel and loads the active scene again.
    void OnRestartScene();

    // The bar's fill for a reported progress: the engine stops at 0.9 before the switch.
    static float FillForProgress(float progress);

private:
    engine::Coroutine LoadAsynchronously(int value);
    void ShowPanel();
};
