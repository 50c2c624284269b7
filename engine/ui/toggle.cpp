#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.Get() == group) return;
    if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
    group_ = group;
    if (!group) return;
    group->Register(*this);
    if (isOn_) group->NotifyToggleOn(*this, true);
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = group_.Get();
    // The last toggle on in a group that must keep one on stays on.
    if (!value && isOn_ && g && !g->allowSwitchOff) {
        const auto on = g->ActiveToggles();
        if (on.size() == 1 && on.front() == this) return;
    }
    if (isOn_ == value) return;
    isOn_ = value;
    if (value && g) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

ToggleGroup::~ToggleGroup() {
    for (const Ref<Toggle>& toggle : toggles_) {
        if (Toggle* t = toggle.Get()) t->group_ = nullptr;
    }
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t.Get() == &toggle; })) toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return t.Get() == &toggle || !t; });
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& toggle : toggles_) {
        if (Toggle* t = toggle.Get(); t && t->isOn()) on.push_back(t);
    }
    return on;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Listeners may change the group while it is walked, so the walk goes over a copy.
    const std::vector<Ref<Toggle>> copy = toggles_;
    for (const Ref<Toggle>& other : copy) {
        Toggle* t = other.Get();
        if (!t || t == &toggle || !t->isOn_) continue;
        t->isOn_ = false;
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const std::vector<Ref<Toggle>> copy = toggles_;
    for (const Ref<Toggle>& other : copy) {
        Toggle* t = other.Get();
        if (!t || !t->isOn_) continue;
        t->isOn_ = false;
        if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace engine::ui
