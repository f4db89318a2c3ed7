#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cstddef>

namespace errands {

// A 4 x 4 matrix, column-major as OpenGL takes it.
struct Mat4 {
    std::array<float, 16> m{};

    static Mat4 identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Where the matrix moves the origin to.
    Vec3 translation() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
};

// A 3 x 3 matrix for normals, column-major.
using Mat3 = std::array<float, 9>;

// Translation, rotation and scale, in the engine's axes.
Mat4 trs(Vec3 p, const Quat& q, Vec3 s);
// What turns the normals of a shape under trs(.., q, s).
Mat3 normalMatrix(const Quat& q, Vec3 s);
// The engine looks along +z with y up; OpenGL's eye space looks along -z, so depth is mirrored on the way in.
Mat4 viewMatrix(Vec3 eye, const Quat& rotation);
Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);

} // namespace errands
