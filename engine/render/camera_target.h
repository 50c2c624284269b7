#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/render_texture.h"

namespace engine {

class Camera;

// Makes the camera on the same object draw into a render texture instead of the window.
// Added by SetTargetTexture; read back by whoever captures the camera's picture.
class CameraTarget : public Component {
public:
    // Where the camera draws; null sends it back to the window.
    std::shared_ptr<RenderTexture> texture;
};

// Points camera at texture (null: back to the window), sizing its projection to the texture.
void SetTargetTexture(Camera& camera, std::shared_ptr<RenderTexture> texture);
// The texture camera draws into, or null when it draws into the window.
std::shared_ptr<RenderTexture> GetTargetTexture(const Camera& camera);

}  // namespace engine
