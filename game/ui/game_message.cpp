#include "game/ui/game_message.h"

#include "engine/core/game_object.h"
#include "game/ui/message_panel.h"

using namespace engine;

void GameMessage::Awake() { instance = this; }

MessagePanel* GameMessage::ShowMessage(std::string_view text) {
    GameObject& panelObject = Instantiate(messagePrefab, &transform());
    MessagePanel* panel = panelObject.GetComponent<MessagePanel>();
    if (panel) panel->SetText(text);
    return panel;
}
