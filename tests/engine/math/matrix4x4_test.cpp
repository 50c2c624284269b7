#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

#define EXPECT_VEC3_NEAR(actual, expected, eps)                                                         \
    EXPECT_TRUE(Vector3::Approx((actual), (expected), (eps))) << "actual " << (actual) << "\nexpected " \
                                                              << (expected)
#define EXPECT_MAT_NEAR(actual, expected, eps)                                                              \
    EXPECT_TRUE(Matrix4x4::Approx((actual), (expected), (eps))) << "actual " << (actual) << "\nexpected " \
                                                                << (expected)

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

const Pose kPoses[] = {
    {Vector3::zero(), Quaternion::identity(), Vector3::one()},
    {Vector3(1.0f, 2.0f, 3.0f), Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3::one()},
    {Vector3(-0.4f, 0.08f, 1.3f), Quaternion::Euler(25.0f, -130.0f, 10.0f), Vector3(2.0f, 0.5f, 1.5f)},
    {Vector3(100.0f, -5.0f, 0.25f), Quaternion::AngleAxis(77.0f, Vector3(1.0f, 1.0f, 0.0f)), Vector3(0.1f, 0.1f, 0.1f)},
};

TEST(Matrix4x4, LayoutIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::TRS(Vector3(1.0f, 2.0f, 3.0f), Quaternion::identity(), Vector3::one());
    EXPECT_EQ(t.data()[12], 1.0f);
    EXPECT_EQ(t.data()[13], 2.0f);
    EXPECT_EQ(t.data()[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(t.GetRow(0), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(t.GetPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Matrix4x4(), Matrix4x4::identity());
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1.0f, 2.0f, 3.0f, 1.0f));

    Matrix4x4 m;
    m.SetColumn(1, Vector4(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_EQ(m.data()[4], 5.0f);
    EXPECT_EQ(m.data()[7], 8.0f);
    m.SetRow(2, Vector4(-1.0f, -2.0f, -3.0f, -4.0f));
    EXPECT_EQ(m(2, 1), -2.0f);
    EXPECT_EQ(m.data()[14], -4.0f);
    EXPECT_THROW(m.GetColumn(4), std::out_of_range);
    EXPECT_THROW(m.SetRow(-1, Vector4()), std::out_of_range);
}

TEST(Matrix4x4, TRSMatchesScaleThenRotateThenMove) {
    const Vector3 p{0.3f, -1.0f, 2.0f};
    for (const Pose& pose : kPoses) {
        const Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        const Vector3 expected = pose.position + pose.rotation * Vector3::Scale(pose.scale, p);
        EXPECT_VEC3_NEAR(m.MultiplyPoint3x4(p), expected, 1e-4f);
        EXPECT_VEC3_NEAR(m.MultiplyPoint(p), expected, 1e-4f);
        EXPECT_VEC3_NEAR(m.MultiplyVector(p), pose.rotation * Vector3::Scale(pose.scale, p), 1e-4f);
        EXPECT_MAT_NEAR(m, Matrix4x4::Translate(pose.position) * Matrix4x4::Rotate(pose.rotation) *
                               Matrix4x4::Scale(pose.scale), 1e-5f);
    }
}

TEST(Matrix4x4, InverseUndoesTRS) {
    for (const Pose& pose : kPoses) {
        const Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        // Float rounding grows with the size of the translation (100 units, scale 0.1 here).
        EXPECT_MAT_NEAR(m * m.Inverse(), Matrix4x4::identity(), 1e-4f);
        EXPECT_MAT_NEAR(m.Inverse() * m, Matrix4x4::identity(), 1e-4f);
    }
    // A projection is invertible too: clip space back to the camera.
    const Matrix4x4 p = Matrix4x4::Perspective(60.0f, 1.5f, 0.1f, 100.0f);
    EXPECT_VEC3_NEAR(p.Inverse().MultiplyPoint(p.MultiplyPoint(Vector3(1.0f, -2.0f, 7.0f))), Vector3(1.0f, -2.0f, 7.0f), 1e-3f);

    // Flattened along y: no inverse.
    const Matrix4x4 flat = Matrix4x4::Scale(Vector3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(flat.Determinant(), 0.0f);
    EXPECT_EQ(flat.Inverse(), Matrix4x4::zero());
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2.0f, 3.0f, 4.0f)).Determinant(), 24.0f);
}

TEST(Matrix4x4, PerspectiveLooksDownPositiveZ) {
    const float near = 0.3f;
    const float far = 50.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, near, far);

    // On the axis: the screen centre, depth growing from -1 at near to +1 at far.
    float previousDepth = -2.0f;
    for (float z : {near, 1.0f, 10.0f, far}) {
        const Vector4 clip = p * Vector4(Vector3(0.0f, 0.0f, z), 1.0f);
        EXPECT_EQ(clip.x, 0.0f);
        EXPECT_EQ(clip.y, 0.0f);
        EXPECT_NEAR(clip.w, z, 1e-6f);
        const Vector3 ndc = p.MultiplyPoint(Vector3(0.0f, 0.0f, z));
        EXPECT_GT(ndc.z, previousDepth);
        EXPECT_GE(ndc.z, -1.0f - 1e-5f);
        EXPECT_LE(ndc.z, 1.0f + 1e-5f);
        previousDepth = ndc.z;
    }
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0.0f, 0.0f, near)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0.0f, 0.0f, far)).z, 1.0f, 1e-5f);

    // Behind the camera w is negative, so the point is clipped.
    EXPECT_LT((p * Vector4(Vector3(0.0f, 0.0f, -1.0f), 1.0f)).w, 0.0f);

    // The edge of the vertical field of view lands on the top edge; right stays right.
    const float halfHeight = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0.0f, halfHeight, 10.0f)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(halfHeight * 16.0f / 9.0f, 0.0f, 10.0f)).x, 1.0f, 1e-5f);
    EXPECT_GT(p.MultiplyPoint(Vector3(1.0f, 0.0f, 10.0f)).x, 0.0f);
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoTheCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4.0f, 4.0f, -2.0f, 3.0f, 0.5f, 20.0f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint(Vector3(-4.0f, -2.0f, 0.5f)), Vector3(-1.0f, -1.0f, -1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint(Vector3(4.0f, 3.0f, 20.0f)), Vector3(1.0f, 1.0f, 1.0f), 1e-6f);
    EXPECT_VEC3_NEAR(o.MultiplyPoint(Vector3(0.0f, 0.5f, 10.25f)), Vector3(0.0f, 0.0f, 0.0f), 1e-6f);
}

TEST(Matrix4x4, LookAtIsTheInverseOfTheCameraPose) {
    struct Case {
        Vector3 eye, target, up;
    };
    const Case cases[] = {
        {Vector3::zero(), Vector3::forward(), Vector3::up()},
        {Vector3(1.0f, 2.0f, -3.0f), Vector3(0.5f, 0.0f, 0.8f), Vector3::up()},
        {Vector3(0.0f, 5.0f, 0.0f), Vector3(0.1f, 0.0f, 0.1f), Vector3::up()},
        {Vector3(4.0f, 1.0f, 4.0f), Vector3::zero(), Vector3(0.2f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        const Matrix4x4 view = Matrix4x4::LookAt(c.eye, c.target, c.up);
        const Matrix4x4 pose = Matrix4x4::TRS(c.eye, Quaternion::LookRotation(c.target - c.eye, c.up), Vector3::one());
        EXPECT_MAT_NEAR(view, pose.Inverse(), 1e-5f);
        // The target sits straight ahead of the camera at its distance.
        EXPECT_VEC3_NEAR(view.MultiplyPoint3x4(c.target), Vector3(0.0f, 0.0f, Vector3::Distance(c.eye, c.target)), 1e-5f);
        EXPECT_VEC3_NEAR(view.MultiplyPoint3x4(c.eye), Vector3::zero(), 1e-5f);
        // And the projection puts it in the middle of the screen.
        const Matrix4x4 viewProjection = Matrix4x4::Perspective(60.0f, 1.0f, 0.1f, 100.0f) * view;
        const Vector3 ndc = viewProjection.MultiplyPoint(c.target);
        EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
        EXPECT_NEAR(ndc.y, 0.0f, 1e-5f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
    // A camera at the origin looking along +x with y up sees +z (its left) on the left.
    const Matrix4x4 view = Matrix4x4::LookAt(Vector3::zero(), Vector3::right(), Vector3::up());
    EXPECT_VEC3_NEAR(view.MultiplyPoint3x4(Vector3(5.0f, 0.0f, 1.0f)), Vector3(-1.0f, 0.0f, 5.0f), 1e-6f);
}

TEST(Matrix4x4, RotateMatchesQuaternionRotation) {
    const Vector3 v{1.0f, -2.0f, 0.5f};
    for (const Pose& pose : kPoses) {
        EXPECT_VEC3_NEAR(Matrix4x4::Rotate(pose.rotation).MultiplyVector(v), pose.rotation * v, 1e-6f);
    }
    const Matrix4x4 a = Matrix4x4::TRS(Vector3(1.0f, 0.0f, 0.0f), Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3::one());
    const Matrix4x4 b = Matrix4x4::TRS(Vector3(0.0f, 0.0f, 2.0f), Quaternion::identity(), Vector3(2.0f, 2.0f, 2.0f));
    // (a * b) applies b first.
    EXPECT_VEC3_NEAR((a * b).MultiplyPoint(Vector3::forward()), a.MultiplyPoint(b.MultiplyPoint(Vector3::forward())), 1e-6f);
    EXPECT_VEC3_NEAR((a * b).MultiplyPoint(Vector3::forward()), Vector3(5.0f, 0.0f, 0.0f), 1e-6f);
}

}  // namespace
}  // namespace engine
