#pragma once

#include <memory>

#include "engine/render/texture2d.h"

namespace engine {
class GameObject;
}

// The build screen's control icons, drawn by the game itself: white shapes with soft edges
// on a clear square, tinted by the image that shows them.
enum class IconKind {
    MoveUp,
    MoveDown,
    MoveLeft,
    MoveRight,
    MoveUpLeft,
    MoveUpRight,
    MoveDownLeft,
    MoveDownRight,
    // A quarter turn as seen from above.
    TurnClockwise,
    TurnCounterClockwise,
    LevelUp,
    LevelDown,
    Apply,
    Cancel,
    Remove,
    Reroll,
    Pause,
    Start,
    FreeLook,
    ResetView,
};

// The icon's picture, made once per kind.
std::shared_ptr<engine::Texture2D> IconPicture(IconKind kind);

// Puts the icon on a control: an image over part of it (shares of its size: x, y from the
// bottom-left, width, height), which lets the pointer through. Returns the icon's object.
engine::GameObject& AddIcon(engine::GameObject& control, IconKind kind, float x = 0.15f, float y = 0.15f, float width = 0.7f,
                            float height = 0.7f);
