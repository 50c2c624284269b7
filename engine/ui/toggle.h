#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off switch; a click flips it. In a group, at most one toggle is on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    ~Toggle() override;

    bool isOn() const { return isOn_; }
    // Changes the value and tells the listeners (and the group) when it changed.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.Get(); }
    // Joins a group (null leaves it); a toggle that is on turns the group's others off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData&) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on; without allowSwitchOff the one that is on cannot be
// switched off by clicking it.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    ~ToggleGroup() override;

    bool AnyTogglesOn() const;
    // The toggles that are on (at most one unless changed without notice).
    std::vector<Toggle*> ActiveToggles() const;
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
