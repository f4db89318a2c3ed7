#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/graphics/Material.h"

#include <string>

namespace errands {

// Renderers hold what is to be drawn; the window draws them. A disabled renderer draws nothing.

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane };

// Which of a figure's colours a shape of the figure wears.
enum class FigurePart { None, Outfit, Skin, Hair, Legs, Shoes };

class SkinnedMeshRenderer;

// What a built-in shape is for. Things of the world are modelled; a shape stays a built-in one only as a guide the
// player follows (a marker, a ring, a beam, an arrow) or a part of the interface. A stand-in is a shape still
// waiting for its model, which the scene check counts.
enum class ShapeRole { StandIn, Marker, Ring, Beam, Arrow, Ui };

// A simple shape the size of its object's scale (unit box, sphere of diameter 1, ...), so the town can be
// built from primitives. Drawn with its material's colour when it has one; else, as a part of a figure, in that
// colour of the SkinnedMeshRenderer on the nearest object above it that has one (when it gives that colour);
// else with `color`.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Color color;
    Asset<Material> sharedMaterial;
    FigurePart part = FigurePart::None;
    ShapeRole role = ShapeRole::StandIn;

    Color drawColor() const;
    static void describe(TypeBuilder<MeshRenderer>& t);

private:
    // The figure's renderer, looked up on the first draw.
    mutable Ref<SkinnedMeshRenderer> figure_;
    mutable bool figureLooked_ = false;
};

// An animated character model: the model's name and the material it is drawn with, which code may swap (a
// highlight, another outfit). Over a jointed figure (an object with children) it dresses the figure's parts: the
// material is the outfit, and skin, hair, legs and shoes colours given here replace the parts' own (a colour left
// out, alpha 0, keeps them). Alone it is drawn as a simple stand-in figure.
class SkinnedMeshRenderer : public Component {
public:
    std::string mesh;
    Asset<Material> sharedMaterial;
    Color skin{0, 0, 0, 0};
    Color hair{0, 0, 0, 0};
    Color legs{0, 0, 0, 0};
    Color shoes{0, 0, 0, 0};

    // The colour for a part, or nullptr when this renderer leaves it to the part.
    const Color* colorFor(FigurePart part) const;
    static void describe(TypeBuilder<SkinnedMeshRenderer>& t);
};

// A flat picture in the world, tinted by `color`.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color;
    static void describe(TypeBuilder<SpriteRenderer>& t);
};

// A soft round shadow on the ground under its object: a dark disc `radius` across (and `length` along the
// object's facing, for a car), `drop` metres below the object's origin, turning with the object's heading.
class ShadowDisc : public Component {
public:
    float radius = 0.35f;
    float length = 0; // 0: as long as it is wide
    float drop = 0;
    float darkness = 0.45f; // 0..1

    static void describe(TypeBuilder<ShadowDisc>& t);
};

// Words in the world (a shop's name on its sign), in the game's font: `size` metres tall, centred on the object
// and facing the way it faces, so they read from in front of it. Hidden parts of it stay hidden.
class TextMesh : public Component {
public:
    std::string text;
    Color color;
    float size = 0.5f;

    static void describe(TypeBuilder<TextMesh>& t);
};

// Registers the renderers, the shape names ("box", "sphere", "cylinder", "capsule", "plane") and the shape roles
// ("stand-in", "marker", "ring", "beam", "arrow", "ui").
void registerRendererTypes(TypeRegistry& registry);

} // namespace errands
