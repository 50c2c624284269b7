#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

// The interface controls the build screens bind to, as data: whether they can be pressed,
// their state and the actions they run. The interface toolkit draws them and feeds them
// touches; headless tests press them directly, exactly as a finger would.

// A push button.
class ControlButton : public engine::Component {
public:
    // A disabled button ignores presses.
    bool interactable = true;
    // Press actions, run in the order they were added.
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> action) { onClick.push_back(std::move(action)); }
    // A press by the player: runs every action when the button is interactable.
    void Press() {
        if (!interactable || !isActiveAndEnabled()) return;
        // Actions may add further actions; run the ones present at the press.
        const auto actions = onClick;
        for (const auto& action : actions) action();
    }
};

// An on/off switch.
class ControlToggle : public engine::Component {
public:
    bool interactable = true;
    // Runs with the new state whenever the state changes.
    std::function<void(bool)> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state from code; the change handler runs as for a tap.
    void SetIsOn(bool value) {
        if (value == isOn_) return;
        isOn_ = value;
        if (onValueChanged) onValueChanged(value);
    }
    // A tap by the player: flips the state when the toggle is interactable.
    void Tap() {
        if (!interactable || !isActiveAndEnabled()) return;
        SetIsOn(!isOn_);
    }

private:
    bool isOn_ = false;
};

// A line of text on the interface.
class ControlText : public engine::Component {
public:
    std::string text;
};

// A picture on the interface, named by its asset.
class ControlPicture : public engine::Component {
public:
    std::string sprite;
};
