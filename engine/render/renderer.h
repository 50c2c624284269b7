#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/render_texture.h"

namespace engine {

class Camera;
class Light;
class Mesh;
class MeshRenderer;

// A shadow caster as the shadow pass saw it: which renderer, its mesh and where it stood.
struct ShadowCaster {
    const MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Matrix4x4 model;
    // Shadowed frames it has stood where it stands (not compared).
    int stillFrames = 0;

    bool operator==(const ShadowCaster& o) const {
        return renderer == o.renderer && mesh == o.mesh && std::equal(model.m, model.m + 16, o.model.m);
    }
    static bool ByRenderer(const ShadowCaster& a, const ShadowCaster& b) { return a.renderer < b.renderer; }
};
class ParticleSystem;

// One picture to draw: where from, how projected, and into what.
struct RenderView {
    // World to camera space (left-handed, looking down +z).
    Matrix4x4 worldToCamera;
    // Camera space to OpenGL clip space.
    Matrix4x4 projection;
    // Null: the window's own framebuffer.
    const RenderTexture* target = nullptr;
    // Size of the drawing area in pixels (the target's size, or the window's).
    int width = 0;
    int height = 0;
    // Colour behind everything.
    Color clearColor = Color(0.53f, 0.78f, 0.96f, 1.0f);
};

// Draws the scene each frame: every enabled camera with a target texture into that texture,
// then the main camera into the window. Opaque objects first, then see-through ones from
// back to front, then particles. Shading is Lambert with an ambient term and the first
// active Light, with a single shadow map when that light casts shadows.
//
// Nothing happens in a headless engine or without a current OpenGL context, and nothing is
// drawn into a window of size 0 (minimised).
class Renderer : public EngineModule {
public:
    Renderer();
    ~Renderer() override;

    // The bright sky behind the scene when a camera sets no colour of its own.
    Color skyColor = Color(0.53f, 0.78f, 0.96f, 1.0f);
    // Light that reaches every surface, shadowed or not.
    Color ambientColor = Color(0.42f, 0.45f, 0.52f, 1.0f);
    // Off: no shadow pass at all.
    bool shadows = true;
    // Edge length of the shadow map in texels.
    int shadowMapSize = 2048;

    void Render() override;

    // Draws the scene as seen from view. False when there is no graphics context or the
    // target is unusable.
    bool DrawView(const RenderView& view);
    // The view of a camera (sized for its target texture or the window).
    RenderView ViewOf(const Camera& camera) const;

    // Draw calls issued by the last DrawView (meshes, particle systems and the shadow pass).
    int drawCalls() const { return drawCalls_; }
    // Mesh copies those draws drew (copies of one mesh in one look share a draw).
    int drawnInstances() const { return drawnInstances_; }
    // Times the settled casters' shadow depth was drawn again (the track changed).
    int shadowCacheRedraws() const { return shadowCacheRedraws_; }

private:
    struct Gpu;
    bool EnsureGpu();
    void DrawShadowMap(const Light& light);
    void DrawCasters(const std::vector<ShadowCaster>& casters);
    void DrawParticles(const RenderView& view);

    std::unique_ptr<Gpu> gpu_;
    bool gpuFailed_ = false;
    int drawCalls_ = 0;
    int drawnInstances_ = 0;
    int shadowCacheRedraws_ = 0;
};

}  // namespace engine
