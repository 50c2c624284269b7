#pragma once

#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
class RectTransform;
class Toggle;
}

// The remove tool: while its toggle is on, a tap on a placed piece takes it off the grid.
// Ten removals per track. Sits on the toggle's object.
class RemoveTrack : public engine::Component {
public:
    // Switches remove mode; its first child holds the counter text.
    engine::Ref<engine::ui::Toggle> toggleRemoveTrack;
    // Area of the screen in which a tap can remove a piece.
    engine::Ref<engine::ui::RectTransform> removeRect;
    // Buttons that switch remove mode off when pressed.
    std::vector<engine::Ref<engine::ui::Button>> BtnsDisableToggleRemove;
    // Removals left.
    int removeLength = 10;
    // Camera for the tap ray; the main camera when the scene starts.
    engine::Ref<engine::Camera> cam;

    void Start() override;
    void Update() override;

    // Toggle change handler.
    void OnToggleRemoveChanged();
    void DisableToggleRemove();
    int GetRemoveLength() const { return removeLength; }
    void SetRemoveLength(int value);

private:
    void RefreshCounter();
};
