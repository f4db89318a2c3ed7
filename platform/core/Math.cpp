/*
 * Turns angles, axes and directions into unit quaternions and back, and compares vectors and
 * rotations. Degrees go in and come out; radians are used only inside the functions. angleAxis is
 * the building block of fromEuler, and euler() undoes the same y * x * z product, so a change of
 * order in one has to be made in the other.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <numbers>

namespace errands {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrapDegrees(float d) {
    // fmod keeps the sign of d: 725 gives 5, but -90 stays -90 and needs the added turn to become
    // 270.
    d = std::fmod(d, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    // fmod of a tiny negative number can land exactly on 360
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-12f ? *this / len : Vec3{};
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::fromEuler(Vec3 d) {
    // z first, then x, then y: q = qy * qx * qz
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Vec3 Quat::euler() const {
    // Inverse of fromEuler (q = qy * qx * qz).
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the product just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: put all of the yaw into y.
        ex = std::asin(sinX);
        // With x at 90 only y - z is defined, so (90, 50, 20) comes back as (90, 30, 0).
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // normalized() gives length 1 or 0, so 0.5 just tells the two apart.
    if (f.length() < 0.5f) {
        return identity();
    }
    Vec3 r = Vec3::cross(up, f);
    if (r.length() < 1e-6f) {
        // Looking straight up or down: any right vector will do.
        r = Vec3::cross(Vec3::forward(), f);
        if (r.length() < 1e-6f) {
            r = Vec3::right();
        }
    }
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it solves for first, chosen so that s stays
    // well away from zero. A half turn about y has trace -1 and m11 = 1, which gives s = 4 and y =
    // 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign is dropped; the limit of 1 keeps acos in its
    // domain.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

bool nearlyEqual(Vec3 a, Vec3 b, float tolerance) {
    return Vec3::distance(a, b) <= tolerance;
}

bool nearlyEqual(const Quat& a, const Quat& b, float toleranceDegrees) {
    return Quat::angle(a, b) <= toleranceDegrees;
}

} // namespace errands
