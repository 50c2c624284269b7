#pragma once

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

// The start menu's width and height editors: they show the allowed ranges and the current
// size, and take over (and store) every edited value after bringing it into range.
class LoadStartMenuUI : public engine::Component {
public:
    // Number fields for the width and the height.
    engine::Ref<engine::ui::InputField> texteditWidth;
    engine::Ref<engine::ui::InputField> texteditHeight;
    // Texts showing the allowed ranges.
    engine::Ref<engine::ui::Text> clampWith;
    engine::Ref<engine::ui::Text> clampHeight;

    void Start() override;

    // Bound to the fields' onEndEdit, so a number is taken over once it is typed in full.
    // Takes over the edited width: even, at least 4, at most the largest width.
    void OnChangeEditWith();
    // Takes over the edited height: at least 1, at most the largest number of levels.
    void OnChangeEditHeight();

    // The width and height an entered number becomes.
    static int ClampWidth(int entered, int maxSizeXZ);
    static int ClampHeight(int entered, int maxSizeY);
    // The whole text as an integer; none for an empty text, anything else, or a number
    // outside the int range.
    static std::optional<int> ParseInteger(std::string_view text);
};
