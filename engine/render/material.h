#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/texture2d.h"

namespace engine {

// How a material is blended with what is behind it.
enum class RenderMode {
    // Writes depth, drawn first.
    Opaque,
    // Alpha blended over the opaque scene, drawn after it from back to front, without
    // writing depth.
    Transparent,
};

// The look of a surface: a main colour times a main texture (tiled and shifted), lit by the
// directional light or shown as is. Renderers hold materials by shared_ptr, so one change is
// seen by every renderer that shares the material; Clone makes a separate instance.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, const Color& color = Color::white()) : name(std::move(name)), color(color) {}

    // A separate copy with the same values (the texture itself stays shared).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    // Matched by name when parts of a model are painted.
    std::string name;
    // Multiplied with the texture and vertex colours; its alpha is the opacity of a
    // see-through material.
    Color color = Color::white();
    // Null: plain colour.
    std::shared_ptr<Texture2D> mainTexture;
    // How many times the texture repeats across the mesh's 0..1 texture coordinates.
    Vector2 mainTextureScale = Vector2::one();
    // Shift of the texture coordinates, after scaling.
    Vector2 mainTextureOffset = Vector2::zero();
    RenderMode renderMode = RenderMode::Opaque;
    // False: the colour is shown as is, with no light or shadow.
    bool lit = true;
    // False: both sides of each triangle are drawn.
    bool cullBackFaces = true;

    // Named properties as scene data writes them: "_Color" and "_MainTex" (any other name
    // is ignored).
    void SetColor(std::string_view property, const Color& value);
    void SetTextureScale(std::string_view property, const Vector2& scale);
    void SetTextureOffset(std::string_view property, const Vector2& offset);

    bool transparent() const { return renderMode == RenderMode::Transparent; }
};

}  // namespace engine
