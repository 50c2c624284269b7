#pragma once

#include "engine/core/prefab.h"

namespace engine {
class GameObject;
class Component;
}  // namespace engine
class LoadOtherScene;

// The menu's race records: the open button in the records area and the records panel over
// the menu, with the record list on a card slider (ListSaveRecords, one ButtonIdRecord card
// per record), the empty note, and the way back.
namespace records_panel_scene {

// The record card template: root with ButtonIdRecord and the watch button (the card itself);
// children: the date, the distance, the size, a hint, then the delete button.
const engine::Prefab& RecordCardPrefab();

// recordsArea holds the open button and the list component; the panel goes on the canvas.
// While the panel is open, menuScroll (the save list's drag control) is switched off. Returns
// the loader of the replay scene, for the caller to give its loading panel.
LoadOtherScene& Build(engine::GameObject& canvas, engine::GameObject& recordsArea, engine::Component* menuScroll);

}  // namespace records_panel_scene
