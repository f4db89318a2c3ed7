/*
 * Converts rotations between axis and angle, Euler angles, quaternions and matrices, and builds,
 * multiplies, inverts and takes apart 4x4 transforms. Angles are degrees at the interface and
 * radians inside; quaternions are written x, y, z, w. Matrices are stored column by column and act
 * on column vectors, so in a product the right-hand factor applies first. fromEuler() and euler()
 * are a pair sharing one rotation order, as trs() and decompose() share one layout, so a change to
 * either half needs the same change in the other.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <numbers>

namespace errands {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    // fmod of a tiny negative number can land exactly on 360
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

// A length of 1e-12 or less gives Vec3{} instead of a division by almost nothing. lookRotation()
// relies on this, testing the length of the result to catch a missing direction.
Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-12f ? *this / len : Vec3{};
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A quaternion acts on a vector from both sides, so it holds half the angle: 90 degrees about
    // y is (0, 0.707, 0, 0.707).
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
    // Rounding can push the sine just past 1, where asin returns NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about a quarter of a degree of straight up or down, both arguments of the usual atan2
    // calls shrink towards zero. There y and z turn about the same axis and only their combination
    // can be recovered: (90, 30, 10) comes back as (90, 20, 0).
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: put all of the yaw into y.
        ex = std::asin(sinX);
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
    if (f.length() < 0.5f) {
        return identity();
    }
    Vec3 r = Vec3::cross(up, f);
    if (r.length() < 1e-6f) {
        // Looking straight up or down: any right vector will do.
        r = Vec3::cross(Vec3::forward(), f);
        // Reached when up and forward both lie along the z axis, so neither cross product gives a
        // direction; the x axis is perpendicular to both.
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
    // The trace is 4w² - 1, so a positive one means w is large enough to divide by. Otherwise the
    // largest diagonal element picks the largest of x, y and z as divisor. A half turn about y has
    // diagonal (-1, 1, -1): the trace is -1, the y branch gets s = 4, and q is (0, 1, 0, 0).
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
    // q and -q are the same rotation, so the sign is dropped and the result stays within 0 to 180
    // degrees. Both must be unit length.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

// Each rotation column is multiplied by its own scale, so a point is scaled, then rotated, then
// moved. q must be unit length, as it is not normalized here: a quarter turn about z with s.x = 2
// sends (1, 0, 0) to (0, 2, 0) before t is added.
Matrix4 Matrix4::trs(Vec3 t, Quat q, Vec3 s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 out;
    float* m = out.m;
    m[0] = (1 - 2 * (y * y + z * z)) * s.x;
    m[1] = (2 * (x * y + z * w)) * s.x;
    m[2] = (2 * (x * z - y * w)) * s.x;
    m[3] = 0;
    m[4] = (2 * (x * y - z * w)) * s.y;
    m[5] = (1 - 2 * (x * x + z * z)) * s.y;
    m[6] = (2 * (y * z + x * w)) * s.y;
    m[7] = 0;
    m[8] = (2 * (x * z + y * w)) * s.z;
    m[9] = (2 * (y * z - x * w)) * s.z;
    m[10] = (1 - 2 * (x * x + y * y)) * s.z;
    m[11] = 0;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1;
    return out;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Element (row, column) lives at column * 4 + row.
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            }
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

// Takes the point's fourth coordinate as 1 and ignores the bottom row, which suits the matrices
// trs() makes but not a perspective projection.
Vec3 Matrix4::transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Matrix4 Matrix4::inverse() const {
    // Cofactors (the classic expansion of the 4x4 inverse).
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 out;
    // For a trs() matrix the determinant is the product of the scales: a uniform 0.001 gives 1e-9
    // and is inverted, 1e-7 gives 1e-21 and counts as singular. The caller then gets a default
    // Matrix4 with no other sign; isfinite also catches NaN, which passes the first test.
    if (std::fabs(det) < 1e-20f || !std::isfinite(det)) {
        return out;
    }
    for (int i = 0; i < 16; ++i) {
        out.m[i] = inv[i] / det;
    }
    return out;
}

void Matrix4::decompose(Vec3& t, Quat& r, Vec3& s) const {
    t = {m[12], m[13], m[14]};
    Vec3 c0{m[0], m[1], m[2]};
    Vec3 c1{m[4], m[5], m[6]};
    Vec3 c2{m[8], m[9], m[10]};
    s = {c0.length(), c1.length(), c2.length()};
    // A mirrored matrix keeps its mirror in the scale.
    if (Vec3::dot(Vec3::cross(c0, c1), c2) < 0) {
        // Which axis was mirrored cannot be told from the matrix, so x takes the sign: a scale of
        // (1, -2, 1) comes back as (-1, 2, 1) with a half turn about z, which makes the same
        // matrix.
        s.x = -s.x;
    }
    // A zero scale has wiped out the column's direction, so the plain axis stands in for it and 0
    // / 0 is avoided.
    c0 = s.x != 0 ? c0 / s.x : Vec3::right();
    c1 = s.y != 0 ? c1 / s.y : Vec3::up();
    c2 = s.z != 0 ? c2 / s.z : Vec3::forward();
    // Rotation matrix to quaternion (Shepperd's method).
    const float trace = c0.x + c1.y + c2.z;
    if (trace > 0) {
        const float k = std::sqrt(trace + 1.0f) * 2;
        r = {(c1.z - c2.y) / k, (c2.x - c0.z) / k, (c0.y - c1.x) / k, 0.25f * k};
    } else if (c0.x > c1.y && c0.x > c2.z) {
        const float k = std::sqrt(1.0f + c0.x - c1.y - c2.z) * 2;
        r = {0.25f * k, (c1.x + c0.y) / k, (c2.x + c0.z) / k, (c1.z - c2.y) / k};
    } else if (c1.y > c2.z) {
        const float k = std::sqrt(1.0f + c1.y - c0.x - c2.z) * 2;
        r = {(c1.x + c0.y) / k, 0.25f * k, (c2.y + c1.z) / k, (c2.x - c0.z) / k};
    } else {
        const float k = std::sqrt(1.0f + c2.z - c0.x - c1.y) * 2;
        r = {(c2.x + c0.z) / k, (c2.y + c1.z) / k, 0.25f * k, (c0.y - c1.x) / k};
    }
    r = r.normalized();
}

bool nearlyEqual(Vec3 a, Vec3 b, float tolerance) {
    // The tolerance is a straight-line distance, not a limit per component: with 0.1, a difference
    // of (0.08, 0.08, 0) is 0.113 long and fails.
    return Vec3::distance(a, b) <= tolerance;
}

bool nearlyEqual(const Quat& a, const Quat& b, float toleranceDegrees) {
    return Quat::angle(a, b) <= toleranceDegrees;
}

} // namespace errands
