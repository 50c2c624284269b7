#pragma once

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// A push button: a click runs onClick's listeners.
class Button : public Selectable {
public:
    Event<> onClick;

    // What a click does, also for code that presses the button directly.
    void Press() {
        if (IsInteractable()) onClick.Invoke();
    }
    void OnPointerClick(const PointerEventData&) override { Press(); }
};

}  // namespace engine::ui
