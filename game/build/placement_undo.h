#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
}

// One step back of the last placement while building offline. The placement controller hands
// over how to take its last apply back (the piece leaves the grid, the three offers and both
// counters return to what they were); it is no removal. A re-roll, a removal and the race start
// leave nothing to undo; rooms never offer it.
class PlacementUndo : public engine::Component {
public:
    static inline engine::Ref<PlacementUndo> Instance;

    // The undo button; shown only while there is a placement to take back.
    engine::Ref<engine::ui::Button> btnUndo;

    void Awake() override;
    void Start() override;

    // A piece was just applied; undo takes it back.
    void Remember(std::function<void()> undo);
    // Nothing to undo any more.
    void Forget();
    bool CanUndo() const { return static_cast<bool>(undo_); }

    // The undo button.
    void OnButtonUndo();

private:
    void Refresh();

    std::function<void()> undo_;
};
