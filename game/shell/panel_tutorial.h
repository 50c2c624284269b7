#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

// The first-run tutorial: pages read one at a time, closed for good with OK on the last one.
class PanelTutorial : public engine::Component {
public:
    // The pages, in reading order.
    std::vector<engine::Ref<engine::GameObject>> listPage;
    // Shown on every page but the last.
    engine::Ref<engine::ui::Button> buttonNext;
    // Shown on the last page only.
    engine::Ref<engine::ui::Button> buttonOk;
    // Back to the page before; shown on every page but the first.
    engine::Ref<engine::ui::Button> buttonPrevious;
    // The page shown.
    int current = 0;

    void Start() override;

    void OnClickNext();
    void OnClickPrevious();
    // Remembers that the tutorial was read ("hadTut") and removes the panel.
    void OnClickOk();

    // Shows exactly the page current and the buttons that go with it.
    void ChangePage();

private:
    void Turn(int step);
};
