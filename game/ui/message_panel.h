#pragma once

#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// A message popup: a text and a close button. Closing runs the caller's actions first and
// then removes the panel.
class MessagePanel : public engine::Component {
public:
    // The text field.
    engine::Ref<engine::ui::Text> messageText;
    // The close button.
    engine::Ref<engine::ui::Button> btnClose;

    // Added here rather than when the panel is made, so that the caller's own actions (added
    // right after ShowMessage) run before the panel goes away.
    void Start() override;

    // The text field shows text.
    void SetText(std::string_view text);
    // Adds an action to the close button's click.
    void AddBtnListener(std::function<void()> action);
};
