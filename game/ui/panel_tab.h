#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/toggle.h"

// Links a group of tab toggles to a set of pages, one page per toggle in the same order.
class PanelTab : public engine::Component {
public:
    // The toggle group whose child objects are the tab toggles.
    engine::Ref<engine::ui::ToggleGroup> tabGroup;
    // The container whose children are the pages.
    engine::Ref<engine::GameObject> panelTab;

    void Start() override;

    // Shows page index when isOn, hides it otherwise.
    void OpenTab(int index, bool isOn);
};
