#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/input.h"

// Desktop keys for the controls on screen. A key pressed presses the first of its buttons
// that shows and takes presses, just as a tap on it would, so a key never does what the
// screen does not offer. Keys are left to a text field while one is being edited.
class KeyBindings : public engine::Component {
public:
    // Keys that press the same buttons, and those buttons' object names, first choice first.
    struct Binding {
        std::vector<engine::KeyCode> keys;
        std::vector<std::string> buttons;
    };
    // Looked at in order; one key press presses at most one button.
    std::vector<Binding> bindings;

    void Update() override;

    // Presses the first shown, interactable button among names; false when none is.
    static bool PressFirstShown(const std::vector<std::string>& names);
};
