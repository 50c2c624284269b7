#pragma once

#include <functional>
#include <string>

namespace Project::Game {

// Tells the player something about the room through the scene's message popups; the close
// action (if any) runs when the popup is closed. Without popups in the scene the text goes to
// the log only.
void ShowRoomMessage(const std::string& text, std::function<void()> onClose = {});

}  // namespace Project::Game
