#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_area.h"
#include "game/online/room_views.h"

namespace engine {
class GameObject;
}

namespace Project::Game {

// The room's chat: the message field and send button, and the list of messages, newest at
// the top, each under a spacer. A message wraps inside the list (a long word is broken) and
// its entry is as tall as its lines; older messages scroll into view in the list's scroll
// area. The player's own messages come back from the server from "You" and are tinted apart
// from the other player's.
class PanelChat : public engine::Component, public Networking::RoomChatView {
public:
    static inline engine::Ref<PanelChat> instance;

    // Longest text sent; longer texts are cut.
    static constexpr std::size_t kMaxChars = 200;

    // The message field.
    engine::Ref<engine::ui::InputField> inputChat;
    // Holds the entries, newest first.
    engine::Ref<engine::GameObject> contentChat;
    // The list's scroll area, whose content is contentChat.
    engine::Ref<engine::ui::ScrollArea> scroll;
    // Colour of the other player's messages.
    engine::Color colorchat{0.2f, 0.3f, 0.4f, 1.0f};
    // Least height of an entry and the height of a spacer, in canvas units.
    float entryHeight = 70.0f;
    float spacerHeight = 10.0f;
    int fontSize = 30;
    // Share of the list's width the sender's name takes; the message fills the rest.
    float senderShare = 0.3f;

    void Start() override;

    void OnSendText();
    void OnPullText(const std::string& from, const std::string& description) override;

    // The colour an entry from this sender gets.
    engine::Color EntryColor(const std::string& from) const;

private:
    // Stacks the entries from the top and tells the scroll area how tall they are.
    void LayOutEntries();
};

}  // namespace Project::Game
