#include "game/ui/message_panel.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

using namespace engine;

void MessagePanel::Start() {
    ui::Button* close = btnClose.Get();
    if (!close) return;
    close->onClick.AddListener([self = Ref<MessagePanel>(this)] {
        if (self) Destroy(&self->gameObject());
    });
}

void MessagePanel::SetText(std::string_view text) {
    if (ui::Text* label = messageText.Get()) label->text = std::string(text);
}

void MessagePanel::AddBtnListener(std::function<void()> action) {
    if (ui::Button* close = btnClose.Get()) close->onClick.AddListener(std::move(action));
}
