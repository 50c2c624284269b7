#include "game/ui/tab_order.h"

#include "engine/input/input.h"

void TabOrder::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Tab) || fields.empty()) return;
    std::size_t next = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        engine::ui::InputField* field = fields[i].Get();
        if (!field || !field->isFocused()) continue;
        field->DeactivateInputField();
        next = i + 1;
        break;
    }
    // The next field that can be edited, going round once.
    for (std::size_t step = 0; step < fields.size(); ++step) {
        engine::ui::InputField* field = fields[(next + step) % fields.size()].Get();
        if (field && field->IsInteractable()) {
            field->ActivateInputField();
            return;
        }
    }
}
