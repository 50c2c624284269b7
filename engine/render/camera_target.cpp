#include "engine/render/camera_target.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"

namespace engine {

void SetTargetTexture(Camera& camera, std::shared_ptr<RenderTexture> texture) {
    CameraTarget* target = camera.GetComponent<CameraTarget>();
    if (!target) target = &camera.gameObject().AddComponent<CameraTarget>();
    if (texture) {
        camera.SetTargetSize(texture->width(), texture->height());
    } else {
        camera.SetTargetSize(0, 0);
    }
    target->texture = std::move(texture);
}

std::shared_ptr<RenderTexture> GetTargetTexture(const Camera& camera) {
    const CameraTarget* target = camera.GetComponent<CameraTarget>();
    return target ? target->texture : nullptr;
}

}  // namespace engine
