#pragma once

#include <memory>

#include "engine/render/mesh.h"

namespace engine {

// Simple shapes for scenes and tests, with normals and texture coordinates (0..1 per face).
namespace primitives {

// A 1x1x1 box centred on the origin.
std::shared_ptr<Mesh> Cube();
// A 1x1 square in the x-y plane, centred on the origin, its front facing -z (towards a
// camera that looks down +z).
std::shared_ptr<Mesh> Quad();
// A 10x10 square in the x-z plane facing up, divided into cells x cells squares; texture
// coordinates run 0..1 across it, from -x,-z to +x,+z.
std::shared_ptr<Mesh> Plane(int cells = 10);

}  // namespace primitives
}  // namespace engine
