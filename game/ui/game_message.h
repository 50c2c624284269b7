#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

class MessagePanel;

// Shows message popups on its interface; whatever the player must be told goes through
// GameMessage::instance->ShowMessage(text).
class GameMessage : public engine::Component {
public:
    // The one of the current scene's interface.
    static inline engine::Ref<GameMessage> instance;

    // The message panel template (its root carries a MessagePanel).
    engine::Prefab messagePrefab;

    void Awake() override;

    // Opens a panel with the text above the ones already open and returns it, so the caller
    // can add a close action; null when the template has no MessagePanel.
    MessagePanel* ShowMessage(std::string_view text);
};
