#include "game/ui/key_bindings.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

namespace {

bool EditingText() {
    const auto* field = dynamic_cast<const engine::ui::InputField*>(engine::ui::EventSystem::current().currentSelected());
    return field && field->isFocused();
}

}  // namespace

bool KeyBindings::PressFirstShown(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Find sees shown objects only.
        engine::GameObject* object = engine::GameObject::Find(name);
        engine::ui::Button* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
        if (!button || !button->IsInteractable()) continue;
        button->onClick.Invoke();
        return true;
    }
    return false;
}

void KeyBindings::Update() {
    if (EditingText()) return;
    for (const Binding& binding : bindings) {
        bool pressed = false;
        for (engine::KeyCode key : binding.keys) pressed = pressed || engine::Input::GetKeyDown(key);
        if (pressed) PressFirstShown(binding.buttons);
    }
}
