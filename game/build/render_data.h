#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

// Plain drawing data that the renderer reads: no drawing happens here. The build code only
// swaps materials and switches effects; the renderer decides what they look like on screen.

// One surface look: a tint, a texture tiling and whether it is drawn see-through.
struct Material {
    std::string name;
    engine::Color color = engine::Color::white();
    // Tiling of the main texture ("_MainTex").
    engine::Vector2 mainTextureScale = engine::Vector2::one();
    bool transparent = false;
};

using Materials = std::vector<std::shared_ptr<Material>>;

// A triangle mesh in the owner's local space, used for drawing and as a collider shape.
struct MeshData {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    // Three entries per triangle, clockwise seen from the front (left-handed world).
    std::vector<int> indices;
};

// Draws a mesh with a list of materials (one per sub-mesh; the procedural meshes have one).
class MeshRenderer : public engine::Component {
public:
    // The mesh drawn; shared between copies of one template.
    std::shared_ptr<const MeshData> mesh;
    // The materials in use right now.
    Materials materials;
};

// A particle effect as the build and race code see it: it plays or it does not.
class ParticleEffect : public engine::Component {
public:
    // True while the effect emits.
    bool playing = false;

    void Play() { playing = true; }
    void Stop() { playing = false; }
    bool isPlaying() const { return playing; }
};
