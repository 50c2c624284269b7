#include "game/shell/load_other_scene.h"

#include "engine/core/scene_manager.h"
#include "engine/math/mathf.h"
#include "engine/services/device.h"

using namespace engine;

void LoadOtherScene::Start() {
    if (isStart) OnLoadOtherScene();
}

void LoadOtherScene::OnLoadOtherScene() {
    ShowPanel();
    StartCoroutine(LoadAsynchronously(sceneIndex));
}

void LoadOtherScene::OnRestartScene() {
    ShowPanel();
    StartCoroutine(LoadAsynchronously(SceneManager::GetActiveScene().buildIndex()));
}

float LoadOtherScene::FillForProgress(float progress) { return Mathf::Clamp01(progress / 0.9f); }

void LoadOtherScene::ShowPanel() {
    if (panelLoad) panelLoad->SetActive(true);
}

Coroutine LoadOtherScene::LoadAsynchronously(int value) {
    Device::SetActivityIndicatorStyle(Device::IndicatorStyle::Small);
    Device::StartActivityIndicator();
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(value);
    if (!operation) {
        Device::StopActivityIndicator();
        co_return;
    }
    while (!operation->isDone()) {
        if (loadAsyncImg) loadAsyncImg->fillAmount = FillForProgress(operation->progress());
        Device::StopActivityIndicator();
        co_await NextFrame{};
    }
}
