#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/services/clipboard.h"
#include "engine/services/text_input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/utf8_text.h"

namespace engine::ui {

std::string InputField::Filter(ContentType type, std::string_view text, std::size_t at, std::string_view typed) {
    const std::string printable = utf8::Printable(typed);
    if (type != ContentType::IntegerNumber) return printable;
    std::string kept;
    // One '-', and only in front of everything else.
    bool minusAllowed = at == 0 && text.find('-') == std::string_view::npos;
    for (char c : printable) {
        if (c >= '0' && c <= '9') {
            kept += c;
            minusAllowed = false;
        } else if (c == '-' && minusAllowed && kept.empty()) {
            kept += c;
            minusAllowed = false;
        }
    }
    return kept;
}

void InputField::Changed(bool notify) {
    caret_ = std::min(caret_, text_.size());
    anchor_ = std::min(anchor_, text_.size());
    ShowComposition(composition_);
    if (Text* hint = placeholder.Get()) hint->SetEnabled(shown_.empty());
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowComposition(const std::string& composition) {
    composition_ = composition;
    shown_ = text_;
    shown_.insert(caret_, composition_);
    if (Text* label = textComponent.Get()) label->text = shown_;
    if (Text* hint = placeholder.Get()) hint->SetEnabled(shown_.empty());
    UpdateScroll();
}

void InputField::UpdateScroll() {
    const Text* label = textComponent.Get();
    const auto* rect = label ? label->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const float width = rect->rect().width;
    const float caretX = TextMetrics::Width(*label, std::string_view(shown_).substr(0, shownCaret()));
    const float total = TextMetrics::Width(*label, shown_);
    // The caret stays inside the box, and no empty room opens at the end while text is hidden
    // at the start.
    if (caretX - scroll_ > width) scroll_ = caretX - width;
    if (caretX < scroll_) scroll_ = caretX;
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, total - width));
}

void InputField::Replace(std::string_view text, bool notify) {
    const std::string before = text_;
    std::string kept = Filter(contentType, "", 0, text);
    if (characterLimit > 0) kept = std::string(utf8::Head(kept, static_cast<std::size_t>(characterLimit)));
    text_ = std::move(kept);
    caret_ = anchor_ = text_.size();
    Changed(notify && text_ != before);
}

void InputField::EraseSelection() {
    const std::size_t from = selectionStart(), to = selectionEnd();
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
}

void InputField::TypeText(std::string_view characters) {
    if (!IsInteractable()) return;
    const bool hadSelection = selectionStart() != selectionEnd();
    const std::size_t from = selectionStart();
    const std::string rest = text_.substr(0, from) + text_.substr(selectionEnd());
    std::string kept = Filter(contentType, rest, from, characters);
    if (characterLimit > 0) {
        const std::size_t used = utf8::Count(rest);
        const std::size_t room = used < static_cast<std::size_t>(characterLimit) ? characterLimit - used : 0;
        kept = std::string(utf8::Head(kept, room));
    }
    if (kept.empty() && !hadSelection) return;
    EraseSelection();
    text_.insert(caret_, kept);
    caret_ = anchor_ = caret_ + kept.size();
    Changed(true);
}

void InputField::SubmitText(std::string_view text) {
    if (!IsInteractable()) return;
    Replace(text, true);
    const bool wasFocused = focused_;
    focused_ = true;
    DeactivateInputField();
    if (!wasFocused) focused_ = false;
}

void InputField::SetCaret(std::size_t offset, bool extend) {
    offset = std::min(offset, text_.size());
    // Back to the start of the character the offset falls in.
    while (offset > 0 && offset < text_.size() && (static_cast<unsigned char>(text_[offset]) & 0xC0) == 0x80) --offset;
    caret_ = offset;
    if (!extend) anchor_ = offset;
    ShowComposition(composition_);
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
    ShowComposition(composition_);
}

void InputField::Copy() const {
    if (selectionStart() == selectionEnd()) return;
    Clipboard::SetText(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

void InputField::Cut() {
    if (!IsInteractable() || selectionStart() == selectionEnd()) return;
    Copy();
    EraseSelection();
    Changed(true);
}

void InputField::Paste() { TypeText(Clipboard::GetText()); }

void InputField::DeleteBackward() {
    if (selectionStart() == selectionEnd()) {
        if (caret_ == 0) return;
        anchor_ = utf8::Previous(text_, caret_);
    }
    EraseSelection();
    Changed(true);
}

void InputField::DeleteForward() {
    if (selectionStart() == selectionEnd()) {
        if (caret_ >= text_.size()) return;
        anchor_ = utf8::Next(text_, caret_);
    }
    EraseSelection();
    Changed(true);
}

std::size_t InputField::CaretIndexAt(const Vector2& screenPoint) const {
    const Text* label = textComponent.Get();
    const auto* rect = label ? label->GetComponent<RectTransform>() : nullptr;
    if (!rect) return text_.size();
    Vector2 local;
    if (!rect->ScreenPointToRectPoint(screenPoint, local)) return text_.size();
    const float x = local.x - rect->rect().xMin() + scroll_;
    // The boundary nearest to x: past the middle of a character is after it.
    float before = 0.0f;
    for (std::size_t at = 0; at < text_.size();) {
        const std::size_t next = utf8::Next(text_, at);
        const float after = TextMetrics::Width(*label, std::string_view(text_).substr(0, next));
        if (x < (before + after) * 0.5f) return at;
        before = after;
        at = next;
    }
    return text_.size();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (!focused_) {
        focused_ = true;
        for (Repeat& r : repeats_) r.held = r.next = 0.0f;
        caret_ = anchor_ = text_.size();
    }
    Input::SetKeyboardOwner(this);
    TextInput::Start();
    // The field being edited is the current control, as a click on it makes it.
    EventSystem::current().SetSelected(this);
    ShowComposition("");
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    if (Input::keyboardOwner() == this) {
        Input::SetKeyboardOwner(nullptr);
        TextInput::Stop();
    }
    anchor_ = caret_;
    ShowComposition("");
    onEndEdit.Invoke(text_);
}

void InputField::Start() { Changed(false); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::OnDestroy() {
    // A field that goes away never keeps the keyboard from the game.
    if (Input::keyboardOwner() == this) {
        Input::SetKeyboardOwner(nullptr);
        TextInput::Stop();
    }
}

void InputField::OnPointerDown(const PointerEventData& data) {
    if (!IsInteractable()) return;
    ActivateInputField();
    SetCaret(CaretIndexAt(data.position));
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (!focused_) ActivateInputField();
}

void InputField::OnDrag(const PointerEventData& data) {
    if (focused_) SetCaret(CaretIndexAt(data.position), true);
}

void InputField::OnDeselect() { DeactivateInputField(); }

int InputField::Presses(Repeat& repeat, float seconds) {
    if (Input::FieldKeyDown(repeat.key)) {
        repeat.held = 0.0f;
        repeat.next = kRepeatDelay;
        return 1;
    }
    if (!Input::FieldKey(repeat.key)) return 0;
    repeat.held += seconds;
    int presses = 0;
    while (repeat.held >= repeat.next) {
        ++presses;
        repeat.next += 1.0f / kRepeatRate;
    }
    return presses;
}

void InputField::HandleKeys() {
    const float seconds = Time::unscaledDeltaTime();
    const bool shift = Input::FieldKey(KeyCode::LeftShift) || Input::FieldKey(KeyCode::RightShift);
    const bool control = Input::FieldKey(KeyCode::LeftControl) || Input::FieldKey(KeyCode::RightControl);
    for (int n = Presses(repeats_[0], seconds); n > 0; --n) DeleteBackward();
    for (int n = Presses(repeats_[1], seconds); n > 0; --n) DeleteForward();
    for (int n = Presses(repeats_[2], seconds); n > 0; --n) {
        // Without Shift, Left on a selection goes to its start.
        const bool collapse = !shift && selectionStart() != selectionEnd();
        SetCaret(collapse ? selectionStart() : utf8::Previous(text_, caret_), shift);
    }
    for (int n = Presses(repeats_[3], seconds); n > 0; --n) {
        const bool collapse = !shift && selectionStart() != selectionEnd();
        SetCaret(collapse ? selectionEnd() : utf8::Next(text_, caret_), shift);
    }
    if (Input::FieldKeyDown(KeyCode::Home)) SetCaret(0, shift);
    if (Input::FieldKeyDown(KeyCode::End)) SetCaret(text_.size(), shift);
    if (control && Input::FieldKeyDown(KeyCode::A)) SelectAll();
    if (control && Input::FieldKeyDown(KeyCode::C)) Copy();
    if (control && Input::FieldKeyDown(KeyCode::X)) Cut();
    if (control && Input::FieldKeyDown(KeyCode::V)) Paste();
}

void InputField::Update() {
    if (!focused_) return;
    // A field that lost the keyboard to another one is no longer edited.
    if (Input::keyboardOwner() != this) {
        DeactivateInputField();
        return;
    }
    // Text typed while Ctrl is held is a shortcut's letter, which the keys above handle.
    const bool control = Input::FieldKey(KeyCode::LeftControl) || Input::FieldKey(KeyCode::RightControl);
    if (!Input::inputString().empty() && !control) TypeText(Input::inputString());
    if (Input::compositionString() != composition_) ShowComposition(Input::compositionString());
    HandleKeys();
    if (Input::FieldKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
        if (EventSystem::current().currentSelected() == this) EventSystem::current().SetSelected(nullptr);
        return;
    }
    if (Input::FieldKeyDown(KeyCode::Return)) {
        onSubmit.Invoke(text_);
        if (!submitKeepsFocus) DeactivateInputField();
    }
}

}  // namespace engine::ui
