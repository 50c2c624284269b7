#pragma once

namespace engine {
class GameObject;
}
class ScrollContentSave;

// The menu's account corner and cloud save panel: the login panel (guest, Google; the Apple
// button hidden), the signed-in name with picture, log-out and the cloud save button, the
// "not set up" note, the cloud save panel with its confirmation, and the loading panel.
namespace cloud_area {

// Fills signInArea, and adds the cloud save panel and the loading panel to canvas (call it
// after the canvas's other panels, so these lie over them). saves is the menu's save list.
void Build(engine::GameObject& signInArea, engine::GameObject& canvas, ScrollContentSave& saves);

}  // namespace cloud_area
