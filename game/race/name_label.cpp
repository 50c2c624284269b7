#include "game/race/name_label.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/race/car_ai.h"

using engine::Vector3;

namespace {

// Distances from the camera closer than this count as the same, in world units.
constexpr float kSameDistance = 0.02f;

}  // namespace

bool NameLabel::Raised(const engine::Transform& camera, float scale) const {
    const engine::Transform* car = transform().parent();
    const float width = canvasWidth * scale;
    const float distance = Vector3::Distance(camera.position(), car->position());
    const auto* driver = car->gameObject().GetComponent<CarAI>();
    for (engine::GameObject* other : engine::GameObject::FindGameObjectsWithTag("Player")) {
        if (&other->transform() == car) continue;
        const engine::Transform* label = other->transform().Find("Label");
        if (!label || !label->gameObject().activeSelf()) continue;
        // Side by side on screen: closer across the view than a label is wide.
        const float across = Vector3::Dot(other->transform().position() - car->position(), camera.right());
        if (std::fabs(across) >= width) continue;
        const float otherDistance = Vector3::Distance(camera.position(), other->transform().position());
        if (std::fabs(otherDistance - distance) < kSameDistance) {
            if (driver && driver->isPlayer) return true;
        } else if (otherDistance < distance) {
            return true;
        }
    }
    return false;
}

void NameLabel::LateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    engine::Transform* car = transform().parent();
    if (!camera || !car) return;
    const float distance = Vector3::Distance(camera->transform().position(), car->position());
    const float scale = baseScale * std::max(1.0f, distance / fullSizeDistance);
    raised_ = Raised(camera->transform(), scale);
    transform().SetLocalScale(Vector3(scale, scale, scale));
    // Half a label up to its middle, and a label and a little more when raised: along the
    // screen's up, so that a camera looking down does not squeeze the step between them.
    const float middle = raised_ ? 1.6f : 0.5f;
    transform().SetPosition(car->position() + car->up() * lift + camera->transform().up() * (canvasHeight * middle * scale));
}
