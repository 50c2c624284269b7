#pragma once

namespace engine {
class GameObject;
}

// The message popups of a screen: GameMessage on a layer over the whole canvas, with its panel
// template (a dimmed screen, a card with the text and an OK button that closes it).
namespace message_popups {

// Adds the layer as the canvas's last child, so that popups cover everything built before.
void Add(engine::GameObject& canvas);

}  // namespace message_popups
