#pragma once

#include "engine/math/vector3.h"

// Where the game scenes stand the build grid: the share codes count cells from it.
inline constexpr engine::Vector3 kSceneGridOrigin{0.0f, 0.02f, 0.0f};
