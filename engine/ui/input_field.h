#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

enum class ContentType {
    Standard,
    // Digits, with one '-' allowed as the first character.
    IntegerNumber,
};

// A one-line text entry. A click focuses it and places the caret; while focused it owns the
// keyboard and takes the platform's typed text (any printable character, in UTF-8, input
// methods included), moves the caret with Left/Right/Home/End (Shift selects), deletes with
// Backspace/Delete (held keys repeat), selects all with Ctrl+A and copies, cuts and pastes
// with Ctrl+C/X/V. Return submits, Escape leaves. The on-screen keyboard of a phone hands
// its result in through SubmitText. The placeholder shows while the text is empty.
//
// Positions in the text (caret, selection) are byte offsets that always fall between
// characters; the limit counts characters (code points), as the game server does.
class InputField : public Selectable {
public:
    ContentType contentType = ContentType::Standard;
    // Most characters accepted; 0 is no limit.
    int characterLimit = 0;
    // Return submits (onSubmit) and the field keeps the focus, as a chat line wants; when
    // false, Return ends the edit.
    bool submitKeepsFocus = false;
    // The label that shows the text, and the hint shown while it is empty.
    Ref<Text> textComponent;
    Ref<Text> placeholder;

    // After every change of the text.
    Event<const std::string&> onValueChanged;
    // When an edit ends (Return, Escape, focus lost, or a submitted text).
    Event<const std::string&> onEndEdit;
    // Return pressed while focused.
    Event<const std::string&> onSubmit;

    // Held keys repeat after this long, this many times a second.
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatRate = 30.0f;

    const std::string& text() const { return text_; }
    // Replaces the text; characters the content type does not take are dropped.
    void SetText(std::string_view text) { Replace(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Replace(text, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();

    // Typed or pasted text: replaces the selection at the caret; what the field does not take
    // (control characters, what the content type refuses, what passes the limit) is dropped.
    void TypeText(std::string_view characters);
    // The keyboard's finished text: replaces the text and ends the edit.
    void SubmitText(std::string_view text);

    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    // Moves the caret to the character boundary at or before offset; extend keeps the
    // selection's other end where it was.
    void SetCaret(std::size_t offset, bool extend = false);
    void SelectAll();
    void Copy() const;
    void Cut();
    void Paste();

    // What the label shows: the text with the input method's composition at the caret, and
    // where in it the caret stands.
    const std::string& shownText() const { return shown_; }
    std::size_t shownCaret() const { return caret_ + composition_.size(); }
    std::size_t compositionLength() const { return composition_.size(); }
    // How far the label's line is shifted left so the caret stays inside the field.
    float scroll() const { return scroll_; }
    // The text position nearest to a screen point.
    std::size_t CaretIndexAt(const Vector2& screenPoint) const;

    // The characters of typed that a field of this type would take at byte offset at of text.
    static std::string Filter(ContentType type, std::string_view text, std::size_t at, std::string_view typed);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnDeselect() override;

private:
    struct Repeat {
        KeyCode key;
        float held = 0.0f;
        float next = 0.0f;
    };

    void Replace(std::string_view text, bool notify);
    void Changed(bool notify);
    void ShowComposition(const std::string& composition);
    void UpdateScroll();
    // Presses of key this frame, held repeats included.
    int Presses(Repeat& repeat, float seconds);
    void HandleKeys();
    void EraseSelection();
    void DeleteBackward();
    void DeleteForward();

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::string composition_;
    std::string shown_;
    float scroll_ = 0.0f;
    bool focused_ = false;
    Repeat repeats_[4] = {{KeyCode::Backspace}, {KeyCode::Delete}, {KeyCode::LeftArrow}, {KeyCode::RightArrow}};
};

}  // namespace engine::ui
