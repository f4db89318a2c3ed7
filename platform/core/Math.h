#pragma once

#include <cmath>

namespace errands {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const;
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

// Unit quaternion. Euler helpers use degrees and the order z, then x, then y
// (the usual game-engine convention: roll, pitch, yaw applied in that order).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    static Quat fromEuler(Vec3 degrees);
    static Quat angleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+z) points along `forward`, with `up` as the up hint.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Euler angles in degrees, each in [0, 360).
    Vec3 euler() const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    // Inline: the animation, world poses and the camera ask for these many times a frame.
    Quat normalized() const {
        const float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (len < 1e-12f) {
            return identity();
        }
        return {x / len, y / len, z / len, w / len};
    }

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;

    // Angle in degrees between two rotations.
    static float angle(const Quat& a, const Quat& b);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// A 4x4 matrix, column-major as OpenGL and glTF store it (m[column * 4 + row]), for models' nodes and joints.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    // Scale, then rotate, then move: a node's or an object's local transform.
    static Matrix4 trs(Vec3 t, Quat r, Vec3 s);
    Matrix4 operator*(const Matrix4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    // The general inverse (the identity for a singular matrix).
    Matrix4 inverse() const;
    // Into translation, rotation and scale (shear, which TRS cannot hold, is lost).
    void decompose(Vec3& t, Quat& r, Vec3& s) const;
};

bool nearlyEqual(Vec3 a, Vec3 b, float tolerance = 1e-4f);
bool nearlyEqual(const Quat& a, const Quat& b, float toleranceDegrees = 1e-2f);

} // namespace errands
