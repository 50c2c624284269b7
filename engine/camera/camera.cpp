#include "engine/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Switched-on cameras, in the order they came on.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Unregister(Camera* camera) {
    auto& cameras = Registry();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

Camera::~Camera() { Unregister(this); }

void Camera::OnEnable() {
    Unregister(this);
    Registry().push_back(this);
}

void Camera::OnDisable() { Unregister(this); }

Camera* Camera::main() {
    for (Camera* camera : Registry()) {
        if (camera->CompareTag("MainCamera") && camera->isActiveAndEnabled() && !camera->gameObject().IsDestroyPending()) {
            return camera;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

void Camera::SetTargetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        targetWidth_ = targetHeight_ = 0;
        return;
    }
    targetWidth_ = width;
    targetHeight_ = height;
}

int Camera::pixelWidth() const { return targetWidth_ > 0 ? targetWidth_ : Screen::width(); }

int Camera::pixelHeight() const { return targetHeight_ > 0 ? targetHeight_ : Screen::height(); }

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

void Camera::HalfExtents(float& halfWidth, float& halfHeight) const {
    halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    halfWidth = halfHeight * aspect();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    const float halfHeight = orthographicSize;
    const float halfWidth = halfHeight * aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Quaternion inverse = Quaternion::Inverse(transform().rotation());
    return Matrix4x4::Rotate(inverse) * Matrix4x4::Translate(-transform().position());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
    return {p.x / static_cast<float>(pixelWidth()), p.y / static_cast<float>(pixelHeight()), p.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
    return {p.x * static_cast<float>(pixelWidth()), p.y * static_cast<float>(pixelHeight()), p.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewportPoint) const {
    float halfWidth, halfHeight;
    HalfExtents(halfWidth, halfHeight);
    const float x = (viewportPoint.x * 2.0f - 1.0f) * halfWidth;
    const float y = (viewportPoint.y * 2.0f - 1.0f) * halfHeight;
    const Vector3 position = transform().position();
    const Quaternion rotation = transform().rotation();
    if (orthographic) {
        return Ray(position + rotation * Vector3(x, y, nearClipPlane), rotation * Vector3::forward());
    }
    const Vector3 direction = rotation * Vector3(x, y, 1.0f);
    return Ray(position + direction * nearClipPlane, direction);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    float halfWidth, halfHeight;
    HalfExtents(halfWidth, halfHeight);
    const Vector3 local = Quaternion::Inverse(transform().rotation()) * (worldPoint - transform().position());
    // A point in the camera's own plane has no projection; it is kept off the division by zero.
    const float depthScale = orthographic ? 1.0f : (local.z != 0.0f ? local.z : 1.0f);
    const float x = local.x / (depthScale * halfWidth);
    const float y = local.y / (depthScale * halfHeight);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportPoint) const {
    float halfWidth, halfHeight;
    HalfExtents(halfWidth, halfHeight);
    const float depthScale = orthographic ? 1.0f : viewportPoint.z;
    const Vector3 local((viewportPoint.x * 2.0f - 1.0f) * halfWidth * depthScale,
                        (viewportPoint.y * 2.0f - 1.0f) * halfHeight * depthScale, viewportPoint.z);
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

}  // namespace engine
