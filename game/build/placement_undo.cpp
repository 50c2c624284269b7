#include "game/build/placement_undo.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

void PlacementUndo::Awake() { Instance = this; }

void PlacementUndo::Start() { Refresh(); }

void PlacementUndo::Remember(std::function<void()> undo) {
    undo_ = std::move(undo);
    Refresh();
}

void PlacementUndo::Forget() {
    undo_ = nullptr;
    Refresh();
}

void PlacementUndo::OnButtonUndo() {
    std::function<void()> undo = std::move(undo_);
    Forget();
    if (undo) undo();
}

void PlacementUndo::Refresh() {
    if (engine::ui::Button* button = btnUndo.Get()) button->gameObject().SetActive(CanUndo());
}
