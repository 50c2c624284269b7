#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

enum class ContentType {
    Standard,
    // Digits, with one '-' allowed as the first character.
    IntegerNumber,
};

// A one-line text entry. A click focuses it; while focused it takes typed keys (letters,
// digits, Backspace; Return ends the edit). The on-screen keyboard hands its result in through
// SubmitText. The placeholder shows while the text is empty.
class InputField : public Selectable {
public:
    ContentType contentType = ContentType::Standard;
    // Longest text accepted; 0 is no limit.
    int characterLimit = 0;
    // The label that shows the text, and the hint shown while it is empty.
    Ref<Text> textComponent;
    Ref<Text> placeholder;

    // After every change of the text.
    Event<const std::string&> onValueChanged;
    // When an edit ends (Return, focus lost, or a submitted text).
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text; characters the content type does not take are dropped.
    void SetText(std::string_view text) { Replace(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Replace(text, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();

    // Characters typed at the end of the text, one by one as a keyboard delivers them.
    void TypeText(std::string_view characters);
    // The keyboard's finished text: replaces the text and ends the edit.
    void SubmitText(std::string_view text);

    // Whether the content type takes character c appended to text.
    static bool Accepts(ContentType type, const std::string& text, char c);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDeselect() override;

private:
    void Replace(std::string_view text, bool notify);
    bool Append(char c);
    void Changed(bool notify);

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine::ui
