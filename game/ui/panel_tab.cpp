#include "game/ui/panel_tab.h"

using namespace engine;

void PanelTab::Start() {
    ui::ToggleGroup* group = tabGroup.Get();
    if (!group) return;
    const Transform& tabs = group->transform();
    const Ref<PanelTab> self(this);
    for (std::size_t i = 0; i < tabs.childCount(); ++i) {
        ui::Toggle* tab = tabs.GetChild(i)->gameObject().GetComponent<ui::Toggle>();
        if (!tab) continue;
        const int index = static_cast<int>(tabs.GetChild(i)->GetSiblingIndex());
        tab->onValueChanged.AddListener([self, index](bool isOn) {
            if (self) self->OpenTab(index, isOn);
        });
    }
}

void PanelTab::OpenTab(int index, bool isOn) {
    GameObject* pages = panelTab.Get();
    if (!pages || index < 0) return;
    if (Transform* page = pages->transform().GetChild(static_cast<std::size_t>(index))) page->gameObject().SetActive(isOn);
}
