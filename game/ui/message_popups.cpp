#include "game/ui/message_popups.h"

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"
#include "game/ui/scene_widgets.h"

using engine::GameObject;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace message_popups {

namespace {

// The dim covers the screen and takes every press, so nothing behind an open popup reacts.
void BuildPanel(GameObject& root) {
    Stretch(root);
    Panel(root, palette::kDim);
    GameObject& card = Card(root, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 440.0f}});
    GameObject& textObject = Placed(card, "Text", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {680.0f, 230.0f}});
    ui::Text& text = Write(textObject, "", 40, palette::kInk, ui::TextAnchor::MiddleCenter);
    ui::Button& close = RaisedButton(card, "BtnClose", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {300.0f, 110.0f}}, palette::kAccent,
                                     palette::kAccentDark, "OK", 44);
    auto& panel = root.AddComponent<MessagePanel>();
    panel.messageText = &text;
    panel.btnClose = &close;
}

}  // namespace

void Add(GameObject& canvas) {
    GameObject& layer = Filling(canvas, "Messages");
    layer.AddComponent<GameMessage>().messagePrefab = engine::Prefab{"MessagePanel", BuildPanel};
}

}  // namespace message_popups
