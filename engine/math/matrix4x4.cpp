#include "engine/math/matrix4x4.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/format.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

void CheckIndex(int index) {
    if (index < 0 || index > 3) throw std::out_of_range("Matrix4x4 index");
}

}  // namespace

Matrix4x4 Matrix4x4::zero() {
    Matrix4x4 result;
    for (float& v : result.m) v = 0.0f;
    return result;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 result;
    result.m[12] = t.x;
    result.m[13] = t.y;
    result.m[14] = t.z;
    return result;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Columns are the images of the axes, as in Quaternion * Vector3.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r(0, 0) = 1.0f - (yy + zz); r(0, 1) = xy - wz;          r(0, 2) = xz + wy;
    r(1, 0) = xy + wz;          r(1, 1) = 1.0f - (xx + zz); r(1, 2) = yz - wx;
    r(2, 0) = xz - wy;          r(2, 1) = yz + wx;          r(2, 2) = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 result;
    result.m[0] = s.x;
    result.m[5] = s.y;
    result.m[10] = s.z;
    return result;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 result = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        result(row, 0) *= scale.x;
        result(row, 1) *= scale.y;
        result(row, 2) *= scale.z;
    }
    result.m[12] = position.x;
    result.m[13] = position.y;
    result.m[14] = position.z;
    return result;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float near, float far) {
    const float focal = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 p = zero();
    p(0, 0) = focal / aspect;
    p(1, 1) = focal;
    // Camera z runs forward, so clip w = +z and the depth row maps near..far onto -1..1.
    p(2, 2) = (far + near) / (far - near);
    p(2, 3) = -2.0f * far * near / (far - near);
    p(3, 2) = 1.0f;
    return p;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float near, float far) {
    Matrix4x4 o;
    o(0, 0) = 2.0f / (right - left);
    o(1, 1) = 2.0f / (top - bottom);
    o(2, 2) = 2.0f / (far - near);
    o(0, 3) = -(right + left) / (right - left);
    o(1, 3) = -(top + bottom) / (top - bottom);
    o(2, 3) = -(far + near) / (far - near);
    return o;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // The inverse of the camera's pose: transposed rotation, then the eye moved to the origin.
    const Matrix4x4 rotation = Rotate(Quaternion::LookRotation(target - eye, up));
    Matrix4x4 view;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) view(row, column) = rotation(column, row);
        view(row, 3) = -(view(row, 0) * eye.x + view(row, 1) * eye.y + view(row, 2) * eye.z);
    }
    return view;
}

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index);
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    CheckIndex(index);
    m[index * 4] = column.x;
    m[index * 4 + 1] = column.y;
    m[index * 4 + 2] = column.z;
    m[index * 4 + 3] = column.w;
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index);
    return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    CheckIndex(index);
    m[index] = row.x;
    m[4 + index] = row.y;
    m[8 + index] = row.z;
    m[12 + index] = row.w;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactors over 2x2 sub-determinants of the top and bottom row pairs, in double so that
    // nearly singular transforms keep what precision they have.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    auto e = [&a](int row, int column) { return a[column * 4 + row]; };

    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);

    const double determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (determinant == 0.0 || !std::isfinite(determinant)) return zero();
    const double k = 1.0 / determinant;

    double inv[4][4];
    inv[0][0] = (e(1, 1) * c5 - e(1, 2) * c4 + e(1, 3) * c3) * k;
    inv[0][1] = (-e(0, 1) * c5 + e(0, 2) * c4 - e(0, 3) * c3) * k;
    inv[0][2] = (e(3, 1) * s5 - e(3, 2) * s4 + e(3, 3) * s3) * k;
    inv[0][3] = (-e(2, 1) * s5 + e(2, 2) * s4 - e(2, 3) * s3) * k;
    inv[1][0] = (-e(1, 0) * c5 + e(1, 2) * c2 - e(1, 3) * c1) * k;
    inv[1][1] = (e(0, 0) * c5 - e(0, 2) * c2 + e(0, 3) * c1) * k;
    inv[1][2] = (-e(3, 0) * s5 + e(3, 2) * s2 - e(3, 3) * s1) * k;
    inv[1][3] = (e(2, 0) * s5 - e(2, 2) * s2 + e(2, 3) * s1) * k;
    inv[2][0] = (e(1, 0) * c4 - e(1, 1) * c2 + e(1, 3) * c0) * k;
    inv[2][1] = (-e(0, 0) * c4 + e(0, 1) * c2 - e(0, 3) * c0) * k;
    inv[2][2] = (e(3, 0) * s4 - e(3, 1) * s2 + e(3, 3) * s0) * k;
    inv[2][3] = (-e(2, 0) * s4 + e(2, 1) * s2 - e(2, 3) * s0) * k;
    inv[3][0] = (-e(1, 0) * c3 + e(1, 1) * c1 - e(1, 2) * c0) * k;
    inv[3][1] = (e(0, 0) * c3 - e(0, 1) * c1 + e(0, 2) * c0) * k;
    inv[3][2] = (-e(3, 0) * s3 + e(3, 1) * s1 - e(3, 2) * s0) * k;
    inv[3][3] = (e(2, 0) * s3 - e(2, 1) * s1 + e(2, 2) * s0) * k;

    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) result(row, column) = static_cast<float>(inv[row][column]);
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) result(row, column) = (*this)(column, row);
    return result;
}

float Matrix4x4::Determinant() const {
    auto e = [this](int row, int column) { return double(m[column * 4 + row]); };
    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Matrix4x4& a = *this;
    const Vector3 v{a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
                    a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
                    a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    if (w == 0.0f) return v;
    return v / w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

bool Matrix4x4::Approx(const Matrix4x4& a, const Matrix4x4& b, float eps) {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= eps)) return false;
    return true;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            result(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column) +
                                  a(row, 3) * b(3, column);
        }
    }
    return result;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    os << '[';
    for (int row = 0; row < 4; ++row) {
        if (row > 0) os << "; ";
        for (int column = 0; column < 4; ++column) {
            if (column > 0) os << ", ";
            os << math_detail::Shortest(m(row, column));
        }
    }
    return os << ']';
}

}  // namespace engine
