#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Material.h"

#include <string>

namespace errands {

// Renderers hold what is to be drawn; the window draws them. A disabled renderer draws nothing.

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane };

// A simple shape the size of its object's scale (unit box, sphere of diameter 1, ...), so the town can be
// built from primitives. Drawn with its material's colour when it has one, else with `color`.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Color color;
    Asset<Material> sharedMaterial;

    Color drawColor() const { return sharedMaterial ? sharedMaterial->color : color; }
    static void describe(TypeBuilder<MeshRenderer>& t);
};

// Stands in for an animated character model: the model's name and the material it is drawn with,
// which code may swap (a highlight, another outfit).
class SkinnedMeshRenderer : public Component {
public:
    std::string mesh;
    Asset<Material> sharedMaterial;
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t);
};

// A flat picture in the world, tinted by `color`.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color;
    static void describe(TypeBuilder<SpriteRenderer>& t);
};

// Registers the renderers and the shape names ("box", "sphere", "cylinder", "capsule", "plane").
void registerRendererTypes(TypeRegistry& registry);

} // namespace errands
