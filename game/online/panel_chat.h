#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/input_field.h"
#include "game/online/room_views.h"

namespace engine {
class GameObject;
}

namespace Project::Game {

// The room's chat: the message field and send button, and the list of messages, newest at
// the top, each under a spacer. The player's own messages come back from the server from
// "You" and are tinted apart from the other player's.
class PanelChat : public engine::Component, public Networking::RoomChatView {
public:
    static inline engine::Ref<PanelChat> instance;

    // Longest text sent; longer texts are cut.
    static constexpr std::size_t kMaxChars = 200;

    // The message field.
    engine::Ref<engine::ui::InputField> inputChat;
    // Holds the entries, newest first.
    engine::Ref<engine::GameObject> contentChat;
    // Colour of the other player's messages.
    engine::Color colorchat{0.2f, 0.3f, 0.4f, 1.0f};
    // Height of one entry and of a spacer in canvas units.
    float entryHeight = 70.0f;
    float spacerHeight = 10.0f;
    int fontSize = 30;
    // Height of the list's visible area; older entries below it are hidden (0: no limit).
    float visibleHeight = 0.0f;

    void Start() override;

    void OnSendText();
    void OnPullText(const std::string& from, const std::string& description) override;

    // The colour an entry from this sender gets.
    engine::Color EntryColor(const std::string& from) const;
};

}  // namespace Project::Game
