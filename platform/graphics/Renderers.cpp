#include "platform/graphics/Renderers.h"

namespace errands {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("sharedMaterial", &MeshRenderer::sharedMaterial);
}

void SkinnedMeshRenderer::describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("mesh", &SkinnedMeshRenderer::mesh).field("sharedMaterial", &SkinnedMeshRenderer::sharedMaterial);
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
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.add<SpriteRenderer>("SpriteRenderer");
}

} // namespace errands
