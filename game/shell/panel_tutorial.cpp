#include "game/shell/panel_tutorial.h"

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/services/settings_store.h"

using namespace engine;

void PanelTutorial::Start() { ChangePage(); }

void PanelTutorial::OnClickNext() { Turn(+1); }

void PanelTutorial::OnClickPrevious() { Turn(-1); }

void PanelTutorial::Turn(int step) {
    current = Mathf::Clamp(current + step, 0, static_cast<int>(listPage.size()) - 1);
    ChangePage();
}

void PanelTutorial::ChangePage() {
    const int last = static_cast<int>(listPage.size()) - 1;
    for (std::size_t i = 0; i < listPage.size(); ++i) {
        if (GameObject* page = listPage[i].Get()) page->SetActive(static_cast<int>(i) == current);
    }
    if (buttonNext) buttonNext->gameObject().SetActive(current != last);
    if (buttonOk) buttonOk->gameObject().SetActive(current == last);
    if (buttonPrevious) buttonPrevious->gameObject().SetActive(current > 0);
}

void PanelTutorial::OnClickOk() {
    SettingsStore::Default().SetInt("hadTut", 1);
    Destroy(&gameObject());
}
