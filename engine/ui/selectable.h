#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

// A control the player can operate. A control that is not interactable still catches the
// pointer through its graphic (it stays on screen, greyed out) but does nothing.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;

    // Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    // The event system's current control changed to (OnSelect) or away from (OnDeselect) this one.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

}  // namespace engine::ui
