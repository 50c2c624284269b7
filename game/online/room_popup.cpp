#include "game/online/room_popup.h"

#include "engine/services/log.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"

namespace Project::Game {

void ShowRoomMessage(const std::string& text, std::function<void()> onClose) {
    engine::Log::Line("room: ", text);
    GameMessage* messages = GameMessage::instance.Get();
    MessagePanel* panel = messages ? messages->ShowMessage(text) : nullptr;
    if (panel && onClose) panel->AddBtnListener(std::move(onClose));
}

}  // namespace Project::Game
