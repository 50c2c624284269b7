#include "game/race/name_label.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

using engine::Vector3;

void NameLabel::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    engine::Transform* car = transform().parent();
    if (!camera || !car) return;
    const float distance = Vector3::Distance(camera->transform().position(), car->position());
    const float scale = baseScale * std::max(1.0f, distance / fullSizeDistance);
    transform().SetLocalScale(Vector3(scale, scale, scale));
    const float labels = raised ? 1.6f : 0.5f;
    transform().SetLocalPosition(Vector3(0.0f, lift + canvasHeight * labels * scale, 0.0f));
}
