#include "engine/ui/input_field.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

bool InputField::Accepts(ContentType type, const std::string& text, char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters never enter a one-line field.
    if (byte < 0x20 || byte == 0x7f) return false;
    switch (type) {
        case ContentType::IntegerNumber:
            if (c >= '0' && c <= '9') return true;
            return c == '-' && text.empty();
        case ContentType::Standard:
        default:
            return true;
    }
}

bool InputField::Append(char c) {
    if (characterLimit > 0 && static_cast<int>(text_.size()) >= characterLimit) return false;
    if (!Accepts(contentType, text_, c)) return false;
    text_ += c;
    return true;
}

void InputField::Changed(bool notify) {
    if (Text* shown = textComponent.Get()) shown->text = text_;
    if (Text* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Replace(std::string_view text, bool notify) {
    const std::string before = text_;
    text_.clear();
    for (char c : text) Append(c);
    if (text_ != before) {
        Changed(notify);
    } else {
        Changed(false);
    }
}

void InputField::TypeText(std::string_view characters) {
    if (!IsInteractable()) return;
    bool changed = false;
    for (char c : characters) changed = Append(c) || changed;
    if (changed) Changed(true);
}

void InputField::SubmitText(std::string_view text) {
    if (!IsInteractable()) return;
    Replace(text, true);
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    // The field being edited is the current control, as a click on it makes it.
    EventSystem::current().SetSelected(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Start() { Changed(false); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::Update() {
    if (!focused_) return;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    std::string typed;
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k) {
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
            typed += static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A)));
        }
    }
    for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k) {
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) typed += static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0)));
    }
    if (Input::GetKeyDown(KeyCode::Space)) typed += ' ';
    if (!typed.empty()) TypeText(typed);
    if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
        text_.pop_back();
        Changed(true);
    }
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

}  // namespace engine::ui
