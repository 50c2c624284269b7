#include "engine/render/material.h"

namespace engine {

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == "_Color") color = value;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    if (property == "_MainTex") mainTextureScale = scale;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    if (property == "_MainTex") mainTextureOffset = offset;
}

}  // namespace engine
