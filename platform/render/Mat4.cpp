/*
 * Builds the matrices that carry points from a model to the screen. They act on column vectors, so
 * in a * b the right-hand b is applied first, and the whole chain reads perspective * view *
 * model. trs() places a shape in the world, viewMatrix() brings the world in front of the eye, and
 * perspective() projects it.
 */
#include "platform/render/Mat4.h"

#include <cmath>
#include <numbers>

namespace errands {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += at(row, k) * o.at(k, c);
            }
            r.at(row, c) = s;
        }
    }
    return r;
}

Mat4 trs(Vec3 p, const Quat& q, Vec3 s) {
    const Vec3 axes[3] = {q * Vec3::right() * s.x, q * Vec3::up() * s.y, q * Vec3::forward() * s.z};
    Mat4 r = Mat4::identity();
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = p.x;
    r.at(1, 3) = p.y;
    r.at(2, 3) = p.z;
    return r;
}

// The inverse transpose of a rotation times a scale is the rotation times the inverse scale.
Mat3 normalMatrix(const Quat& q, Vec3 s) {
    // A scale of 0 gives 0 instead of infinity, so the normals of a flattened shape stay finite.
    auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1 / v : 0.0f; };
    const Vec3 axes[3] = {q * Vec3::right() * inv(s.x), q * Vec3::up() * inv(s.y), q * Vec3::forward() * inv(s.z)};
    Mat3 n{};
    for (std::size_t c = 0; c < 3; ++c) {
        n[c * 3 + 0] = axes[c].x;
        n[c * 3 + 1] = axes[c].y;
        n[c * 3 + 2] = axes[c].z;
    }
    return n;
}

Mat4 viewMatrix(Vec3 eye, const Quat& rotation) {
    const Quat inv = rotation.inverse();
    const Vec3 axes[3] = {inv * Vec3::right(), inv * Vec3::up(), inv * Vec3::forward()};
    const Vec3 t = inv * (-eye);
    Mat4 r = Mat4::identity();
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        // Negating the third row mirrors depth: a point 5 ahead of the eye ends up at z = -5.
        r.at(2, c) = -axes[c].z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = -t.z;
    return r;
}

Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    // Dividing by 360 halves the angle while turning it into radians: 90 degrees gives the tangent
    // of 45 degrees, so f is 1.
    const float f = 1 / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    // Puts the distance ahead of the eye into w, so after the divide the near plane lies at -1 and
    // the far plane at 1.
    r.at(3, 2) = -1;
    return r;
}

} // namespace errands
