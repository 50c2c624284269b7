#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/physics/ray.h"

namespace engine {

// A view into the scene from its object's pose, looking along the transform's +z with +y up.
// Screen points are in pixels from the bottom-left corner of the target (the screen unless a
// target size is set), as input reports them; viewport points run from (0, 0) to (1, 1); z of
// a screen or viewport point is the distance in front of the camera along its forward axis.
// The transform's scale does not affect the view.
class Camera : public Component {
public:
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    // Distances of the near and far clipping planes along the forward axis.
    float nearClipPlane = 0.01f;
    float farClipPlane = 1000.0f;
    // Parallel projection instead of perspective.
    bool orthographic = false;
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    // Cameras draw in increasing depth order.
    float depth = 0.0f;
    // What the view is cleared to before drawing.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    ~Camera() override;

    // The first active and enabled camera whose object is tagged "MainCamera"; null if none.
    static Camera* main();
    // Every active and enabled camera, in the order they were switched on.
    static const std::vector<Camera*>& allCameras();

    // Draw into a picture of this size instead of the screen (render targets); width and
    // height <= 0 go back to the screen.
    void SetTargetSize(int width, int height);
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the target.
    float aspect() const;

    // Camera space (x right, y up, z forward) to clip space, for OpenGL.
    Matrix4x4 projectionMatrix() const;
    // World to camera space: the inverse of the camera's pose without scale.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;
    // A world point as screen pixels, z its distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    // The world point at distance z in front of the camera under a screen (viewport) point.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's width and height at distance 1 (perspective) or in units (orthographic).
    void HalfExtents(float& halfWidth, float& halfHeight) const;

    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

}  // namespace engine
