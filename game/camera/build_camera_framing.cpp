#include "game/camera/build_camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "game/build/grid_build.h"
#include "game/camera/camera_follow.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The gates stand just outside the grid's edges and their arches rise above the road.
constexpr float kGateReach = 0.12f;
constexpr float kArchHeight = 0.1f;

}  // namespace

engine::Rect BuildCameraFraming::FreeViewport() const {
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    const float height = static_cast<float>(std::max(1, engine::Screen::height()));
    const engine::ui::CanvasScaler* canvas = scaler.Get();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Margins& m = width > height ? landscape : portrait;
    const float left = std::clamp(m.left * scale / width, 0.0f, 0.45f);
    const float right = std::clamp(m.right * scale / width, 0.0f, 0.45f);
    const float bottom = std::clamp(m.bottom * scale / height, 0.0f, 0.45f);
    const float top = std::clamp(m.top * scale / height, 0.0f, 0.45f);
    return engine::Rect::MinMaxRect(left, bottom, 1.0f - right, 1.0f - top);
}

void BuildCameraFraming::LateUpdate() {
    const GridBuild* grid = GridBuild::Instance.Get();
    if (!grid || !camera) return;
    if (engine::Screen::width() == screenWidth_ && engine::Screen::height() == screenHeight_ && grid->SizeXZ() == gridSize_ &&
        grid->SizeY() == gridLevels_) {
        return;
    }
    Frame();
}

void BuildCameraFraming::Frame() {
    const GridBuild* grid = GridBuild::Instance.Get();
    engine::Camera* cam = camera.Get();
    engine::Transform* pivot = cam ? cam->transform().parent() : nullptr;
    if (!grid || !cam || !pivot) return;
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    gridSize_ = grid->SizeXZ();
    gridLevels_ = grid->SizeY();

    cam->fieldOfView = framedFieldOfView;
    // The slider shows the view the camera now has, so that its first nudge zooms from here.
    if (SliderZoomIn* zoom = sliderzoom.Get()) zoom->ChangeValueSlider();
    const engine::Rect free = FreeViewport();
    const Vector3 centre = pivot->position();
    // Seen from the pivot, the camera keeps its direction.
    Vector3 back = cam->transform().position() - centre;
    if (back.sqrMagnitude() < 1e-8f) back = Vector3(0.0f, 1.3f, -1.1f);
    back = back.normalized();
    // Looking at the grid's middle, then turned away from it so that it shows in the middle of
    // the free part of the screen.
    const float tanHalf = std::tan(framedFieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    const float aspect = static_cast<float>(screenWidth_) / static_cast<float>(std::max(1, screenHeight_));
    const float pitch = std::atan((free.center().y * 2.0f - 1.0f) * tanHalf) * engine::Mathf::Rad2Deg;
    const float yaw = -std::atan((free.center().x * 2.0f - 1.0f) * tanHalf * aspect) * engine::Mathf::Rad2Deg;
    const Quaternion rotation = Quaternion::LookRotation(back * -1.0f) * Quaternion::Euler(pitch, yaw, 0.0f);

    const float half = grid->SizeXZ() * 0.5f + kGateReach;
    const float top = grid->SizeY() + kArchHeight;
    auto fits = [&](float distance) {
        cam->transform().SetPosition(centre + back * distance);
        cam->transform().SetRotation(rotation);
        for (float x : {-half, half}) {
            for (float y : {0.0f, top}) {
                for (float z : {-half, half}) {
                    const Vector3 v = cam->WorldToViewportPoint(centre + Vector3(x, y, z));
                    if (v.z <= 0.0f || v.x < free.xMin() || v.x > free.xMax() || v.y < free.yMin() || v.y > free.yMax()) return false;
                }
            }
        }
        return true;
    };
    // The nearest distance at which the whole grid shows.
    float nearDistance = 0.05f, farDistance = 50.0f;
    for (int i = 0; i < 40; ++i) {
        const float middle = (nearDistance + farDistance) * 0.5f;
        (fits(middle) ? farDistance : nearDistance) = middle;
    }
    fits(farDistance);
    // The race camera's way back to the build view starts from here.
    if (auto* follow = pivot->gameObject().GetComponent<CameraFollow>()) {
        follow->cameraSecondPos = cam->transform().position();
        follow->cameraSecondRot = cam->transform().rotation();
    }
}
