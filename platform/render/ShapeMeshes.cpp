/*
 * Builds the built-in shapes on the CPU and uploads them once. Each generator fills a MeshData
 * with interleaved positions and normals plus triangle indices, and upload() turns it into a
 * vertex array that a draw only has to bind. FrontFace then switches GL between the two windings
 * as mirrored items come and go. Building and destroying the meshes both need a current GL
 * context.
 */
#include "platform/render/ShapeMeshes.h"

#include "platform/core/Math.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace errands {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct MeshData {
    std::vector<float> vertices; // position, normal
    std::vector<std::uint32_t> indices;

    // Appends one vertex of six floats and returns its index: after the first call 6 / 6 - 1 = 0.
    std::uint32_t add(Vec3 p, Vec3 n) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint32_t>(vertices.size() / 6 - 1);
    }
    // Takes the corners in order around the rim, so both triangles, abc and acd, get the same
    // winding.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
};

MeshData boxMesh() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3 n : normals) {
        // Two axes across the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        // Since v = n x u, u x v gives n back, and a, b, cc, d wind counter-clockwise seen from
        // outside. For n = +x, u is +y and v is +z.
        const Vec3 v = Vec3::cross(n, u);
        const Vec3 c = n * 0.5f;
        const auto a = m.add(c - u * 0.5f - v * 0.5f, n);
        const auto b = m.add(c + u * 0.5f - v * 0.5f, n);
        const auto cc = m.add(c + u * 0.5f + v * 0.5f, n);
        const auto d = m.add(c - u * 0.5f + v * 0.5f, n);
        m.quad(a, b, cc, d);
    }
    return m;
}

MeshData sphereMesh(int stacks, int slices) {
    MeshData m;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        // The last column repeats the first at 2 pi, so the indices below never have to wrap
        // around: with 20 slices a row is 21 vertices.
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.add(n * 0.5f, n);
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(stacks); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            // At the poles one of the two triangles has practically no area, as a whole row of
            // vertices meets there.
            m.quad(i * row + j, i * row + j + 1, (i + 1) * row + j + 1, (i + 1) * row + j);
        }
    }
    return m;
}

MeshData cylinderMesh(int slices) {
    MeshData m;
    for (int j = 0; j < slices; ++j) {
        const float a0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float a1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(slices);
        const Vec3 n0{std::cos(a0), 0, std::sin(a0)};
        const Vec3 n1{std::cos(a1), 0, std::sin(a1)};
        const Vec3 lo{0, -0.5f, 0};
        const Vec3 hi{0, 0.5f, 0};
        // The arguments may be evaluated in any order; the corners still come out right, since
        // each add() returns the index of the vertex it appended itself.
        m.quad(m.add(n0 * 0.5f + lo, n0), m.add(n0 * 0.5f + hi, n0), m.add(n1 * 0.5f + hi, n1),
               m.add(n1 * 0.5f + lo, n1));
        for (const Vec3 cap : {hi, lo}) {
            const Vec3 n = cap * 2.0f;
            const auto c = m.add(cap, n);
            const auto b = m.add(n0 * 0.5f + cap, n);
            const auto d = m.add(n1 * 0.5f + cap, n);
            // The rim runs the opposite way when seen from below, so the two caps need opposite
            // orders.
            if (cap.y > 0) {
                m.indices.insert(m.indices.end(), {c, d, b});
            } else {
                m.indices.insert(m.indices.end(), {c, b, d});
            }
        }
    }
    return m;
}

MeshData planeMesh() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    m.quad(m.add({-0.5f, 0, -0.5f}, n), m.add({-0.5f, 0, 0.5f}, n), m.add({0.5f, 0, 0.5f}, n),
           m.add({0.5f, 0, -0.5f}, n));
    return m;
}

// Faces the camera (its normal points back along the camera's forward).
MeshData quadMesh() {
    MeshData m;
    const Vec3 n{0, 0, -1};
    m.quad(m.add({-0.5f, -0.5f, 0}, n), m.add({-0.5f, 0.5f, 0}, n), m.add({0.5f, 0.5f, 0}, n),
           m.add({0.5f, -0.5f, 0}, n));
    return m;
}

ShapeMesh upload(const MeshData& data) {
    ShapeMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ebo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be made while mesh.vao is bound; draws
    // then bind no index buffer themselves.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    mesh.count = static_cast<GLsizei>(data.indices.size());
    return mesh;
}

} // namespace

ShapeMeshes::ShapeMeshes() {
    auto put = [this](MeshKind kind, const MeshData& data) { meshes_[static_cast<std::size_t>(kind)] = upload(data); };
    put(MeshKind::Box, boxMesh());
    put(MeshKind::Sphere, sphereMesh(12, 20));
    put(MeshKind::Cylinder, cylinderMesh(20));
    put(MeshKind::Plane, planeMesh());
    put(MeshKind::Quad, quadMesh());
    // Slices match between the sphere and the cylinder of one detail (20, 12 and 8); change them
    // together.
    put(MeshKind::SphereMid, sphereMesh(8, 12));
    put(MeshKind::SphereLow, sphereMesh(6, 8));
    put(MeshKind::CylinderMid, cylinderMesh(12));
    put(MeshKind::CylinderLow, cylinderMesh(8));
}

ShapeMeshes::~ShapeMeshes() {
    for (auto& mesh : meshes_) {
        glDeleteBuffers(1, &mesh.ebo);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
}

void FrontFace::reset() {
    // Calls GL without comparing, because SceneRenderer::draw() sets the winding directly at the
    // end of a frame and this flag does not follow that.
    counterClockwise_ = false;
    glFrontFace(GL_CW);
}

void FrontFace::follow(bool mirrored) {
    // Skips GL when nothing changes; the flag stays right only while the winding is changed
    // through this object during a frame.
    if (mirrored != counterClockwise_) {
        counterClockwise_ = mirrored;
        glFrontFace(counterClockwise_ ? GL_CCW : GL_CW);
    }
}

} // namespace errands
