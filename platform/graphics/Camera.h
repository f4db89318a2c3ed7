#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <vector>

namespace errands {

struct Vec2;

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

// A perspective camera looking along its object's forward (+z). The window draws through the
// active camera that was enabled last.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000;
    float aspect = 16.0f / 9.0f;

    // The ray from the camera through a viewport point ((0,0) top-left, (1,1) bottom-right).
    Ray viewportPointToRay(Vec2 viewport) const;

    // The live camera enabled most recently, or nullptr.
    static Camera* main(Engine& engine);

    static void describe(TypeBuilder<Camera>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::uint64_t enabledAt_ = 0;
    // The live cameras of every engine, kept by enable and disable so `main` needs no walk of the scene.
    static inline std::vector<Camera*> live_;
};

} // namespace errands
