#pragma once

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

// Whether a finger going down at point lands on a camera's own touch panel: inside the
// panel's rectangle, with no control of the interface above the panel catching it. A drag
// that starts on a stick, a slider, a card list or an open panel belongs to that control.
bool LandsOnPanel(const engine::ui::RectTransform& panel, const engine::Vector2& point);

// A held finger's offset from where it went down, less a dead zone: offsets up to deadZone
// pixels long count as none, longer ones are shortened by deadZone, so the turn grows
// smoothly from zero. A finger's small wiggle therefore never turns the camera.
engine::Vector2 BeyondDeadZone(const engine::Vector2& offset, float deadZone);
