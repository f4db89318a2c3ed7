/*
 * Works out the colour a mesh is drawn in, and registers the renderer components with the fields
 * scene files may set. A mesh that forms part of a figure asks a skinned renderer above it in the
 * hierarchy for its colour; a null answer means it keeps its own. Registration runs each type's
 * describe at once, and the member pointers given there serve both reading and copying.
 */
#include "platform/graphics/Renderers.h"

#include "platform/core/SceneObject.h"

namespace errands {

// A shared material wins over everything, even over a part colour; the mesh's own color is the
// last resort.
Color MeshRenderer::drawColor() const {
    if (sharedMaterial) {
        return sharedMaterial->color;
    }
    if (part == FigurePart::None) {
        return color;
    }
    // The search starts at the parent, so a skinned renderer on this same object is not
    // considered, and the nearest ancestor wins. It runs once: a result of none is kept too, and
    // later reparenting does not repeat it.
    if (!figureLooked_) {
        figureLooked_ = true;
        for (SceneObject* o = object().parent(); o; o = o->parent()) {
            if (auto* r = o->getComponent<SkinnedMeshRenderer>()) {
                figure_ = Ref<SkinnedMeshRenderer>(r);
                break;
            }
        }
    }
    const SkinnedMeshRenderer* figure = figure_.get();
    const Color* c = figure ? figure->colorFor(part) : nullptr;
    return c ? *c : color;
}

// The pointer refers into this renderer or its material, so use it at once rather than storing it.
const Color* SkinnedMeshRenderer::colorFor(FigurePart part) const {
    const Color* c = nullptr;
    switch (part) {
    case FigurePart::None:
        return nullptr;
    case FigurePart::Outfit:
        return sharedMaterial ? &sharedMaterial->color : nullptr;
    case FigurePart::Skin:
        c = &skin;
        break;
    case FigurePart::Hair:
        c = &hair;
        break;
    case FigurePart::Legs:
        c = &legs;
        break;
    case FigurePart::Shoes:
        c = &shoes;
        break;
    }
    // Zero alpha marks a colour as unset: skin with a = 0 gives null and drawColor falls back,
    // while a = 0.5 is returned unchanged. Outfit skips this test.
    return c->a > 0 ? c : nullptr;
}

// The cached figure is not a field, so copying through these fields leaves the copy to search its
// own ancestors.
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("sharedMaterial", &MeshRenderer::sharedMaterial)
        .field("part", &MeshRenderer::part)
        .field("role", &MeshRenderer::role);
}

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("mesh", &SkinnedMeshRenderer::mesh)
        .field("sharedMaterial", &SkinnedMeshRenderer::sharedMaterial)
        .field("skin", &SkinnedMeshRenderer::skin)
        .field("hair", &SkinnedMeshRenderer::hair)
        .field("legs", &SkinnedMeshRenderer::legs)
        .field("shoes", &SkinnedMeshRenderer::shoes);
}

void ShadowDisc::describe(TypeBuilder<ShadowDisc>& t) {
    t.field("radius", &ShadowDisc::radius)
        .field("length", &ShadowDisc::length)
        .field("drop", &ShadowDisc::drop)
        .field("darkness", &ShadowDisc::darkness);
}

void TextMesh::describe(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text).field("color", &TextMesh::color).field("size", &TextMesh::size);
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
}

void registerRendererTypes(TypeRegistry& registry) {
    // Before the renderers: their field descriptions name the enumeration.
    registry.addEnum<MeshShape>("MeshShape", {{"box", MeshShape::Box},
                                              {"sphere", MeshShape::Sphere},
                                              {"cylinder", MeshShape::Cylinder},
                                              {"capsule", MeshShape::Capsule},
                                              {"plane", MeshShape::Plane}});
    registry.addEnum<FigurePart>("FigurePart", {{"none", FigurePart::None},
                                                {"outfit", FigurePart::Outfit},
                                                {"skin", FigurePart::Skin},
                                                {"hair", FigurePart::Hair},
                                                {"legs", FigurePart::Legs},
                                                {"shoes", FigurePart::Shoes}});
    registry.addEnum<ShapeRole>("ShapeRole", {{"stand-in", ShapeRole::StandIn},
                                              {"marker", ShapeRole::Marker},
                                              {"ring", ShapeRole::Ring},
                                              {"beam", ShapeRole::Beam},
                                              {"arrow", ShapeRole::Arrow},
                                              {"ui", ShapeRole::Ui}});
    // Adding a type captures its field type names immediately; an enumeration not yet registered
    // would be recorded as plain "enum".
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<ShadowDisc>("ShadowDisc");
    registry.add<TextMesh>("TextMesh");
}

} // namespace errands
