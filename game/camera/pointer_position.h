#pragma once

#include "engine/math/vector2.h"

// The primary pointer: the first finger while one touches, else the mouse.
engine::Vector2 PointerPosition();
