#pragma once

#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/rect.h"

class ControlButton;
class ControlToggle;

// The remove tool: while its toggle is on, a tap on a placed piece takes it off the grid.
// Ten removals per track. Sits on the toggle's object.
class RemoveTrack : public engine::Component {
public:
    // Switches remove mode; its first child holds the counter text.
    engine::Ref<ControlToggle> toggleRemoveTrack;
    // Screen area (pixels from the bottom-left corner) in which a tap can remove a piece.
    engine::Rect removeRect;
    // Buttons that switch remove mode off when pressed.
    std::vector<engine::Ref<ControlButton>> BtnsDisableToggleRemove;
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
