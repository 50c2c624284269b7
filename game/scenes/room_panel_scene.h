#pragma once

namespace engine {
class GameObject;
}
class LoadOtherScene;

// The menu's online room: the open button in the room area and the room panel over the
// menu (its three pages and the connection's state), wired to PanelRoom.
namespace room_panel_scene {

// roomArea holds the open button; the panel goes on the canvas. Returns the loader of the
// online game scene, for the caller to give its loading panel.
LoadOtherScene& Build(engine::GameObject& canvas, engine::GameObject& roomArea);

}  // namespace room_panel_scene
