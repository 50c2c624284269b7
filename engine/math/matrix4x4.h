#pragma once

// 4x4 matrix in 32-bit floats for transforms and the OpenGL renderer.
//
// Conventions:
// - Column vectors: p' = M * p. Storage is column-major, element (row r, column c) at
//   m[c * 4 + r], so data() can go straight to glUniformMatrix4fv(..., GL_FALSE, ...).
// - TRS(t, r, s) == Translate(t) * Rotate(r) * Scale(s): scale first, then rotate, then move.
// - Camera space is left-handed like the world: x right, y up, the camera looks down +z.
//   LookAt returns the world-to-camera (view) matrix, the inverse of TRS(eye,
//   Quaternion::LookRotation(target - eye, up), one).
// - Perspective and Ortho map camera space to OpenGL clip space: z = near goes to NDC -1,
//   z = far to NDC +1, and clip w = +z for Perspective. No mirror sits between world and NDC,
//   so a triangle that looks clockwise to the camera is clockwise on screen (use
//   glFrontFace(GL_CW) for clockwise-front meshes).

#include <iosfwd>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

struct Matrix4x4 {
    // Column-major; the identity by default, like Quaternion.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 zero();
    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // Vertical field of view in degrees; aspect = width / height; 0 < near < far.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float near, float far);
    // Box from (left, bottom, near) to (right, top, far) in camera space onto the NDC cube.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near, float far);
    // World-to-camera matrix of a camera at eye looking at target.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up());

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    float* data() { return m; }
    const float* data() const { return m; }

    Vector4 GetColumn(int index) const;
    void SetColumn(int index, const Vector4& column);
    Vector4 GetRow(int index) const;
    void SetRow(int index, const Vector4& row);
    // The translation part (column 3).
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // The inverse; all zeros when the matrix is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    // Full projective transform of a point, divided by the resulting w (left undivided when
    // w is 0).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of a point: rotation, scale and translation, no projective row.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction: rotation and scale only.
    Vector3 MultiplyVector(const Vector3& v) const;

    // Component-wise |a - b| <= eps.
    static bool Approx(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

// Row by row, for test failure messages.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
