#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/model/Model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace errands {

class ModelNode;
class SkinnedMeshRenderer;

// Draws a glTF model on its object: the model's node tree hangs below the object as scene objects, one per node
// with the node's own name and rest transform, so scene data addresses a node by path ("Stove/Door"), an
// Animator above plays the model's clips on them ("clip": "kitchen/Door.glb#Open"), and what is attached to a
// node moves with it.
//
// Scene data writes it like a prefab: {"name": "Stove", "model": "kitchen/Stove.glb", ...} makes the tree when
// the scene is built, so paths into it resolve like any other. Written as a component ({"type": "ModelRenderer",
// "model": ...}) on an object without that tree, it makes the tree when it starts. A node named "<name>-col" is
// not drawn: it becomes a box collider of its mesh's bounds; nodes named "<name>.lod1", ".lod2", ... are drawn
// instead of the node <name> when it is small on screen (coarser copies the art pipeline makes). A model that cannot be
// read logs one error line naming the file and the fault, and the object shows a magenta box instead.
class ModelRenderer : public Component {
public:
    std::string model;         // under <asset root>/models/
    std::int32_t revision = 0; // of the model the scene's tree was made from (0: none made yet)

    const Asset<Model>& asset() const { return asset_; }
    // The object made for a node (nullptr for a node out of range or not made).
    SceneObject* nodeObject(int node) const;
    const std::vector<ModelNode*>& drawnNodes() const { return drawn_; }
    // The colour (linear, as glTF's factors) a material of the model is drawn in: its own base colour, except that
    // a material named for a part of a figure ("Outfit", "Skin", "Hair", "Legs", "Shoes") wears the colour that the
    // SkinnedMeshRenderer on this object, or on the nearest object above, gives that part. So one person's model
    // dresses many people from scene data, and code that swaps the renderer's material (another outfit) recolours
    // the model. Only skinned nodes are dressed so: static models are drawn by instances of one colour.
    Color materialColor(int material) const;

    static void describe(TypeBuilder<ModelRenderer>& t);

protected:
    void awake() override;
    void start() override;

private:
    void bindTree();
    void buildTree();

    Asset<Model> asset_;
    std::vector<Ref<SceneObject>> nodes_;
    std::vector<ModelNode*> drawn_;
    bool failed_ = false;
    // The figure's renderer that dresses the model, looked up on the first draw.
    mutable Ref<SkinnedMeshRenderer> figure_;
    mutable bool figureLooked_ = false;
};

// One node of a model below its ModelRenderer: the window draws the node's mesh here, skinned by the skin's joint
// objects when the node has a skin.
class ModelNode : public Component {
public:
    std::int32_t node = -1;

    const Model* model() const;
    const ModelRenderer* owner() const { return owner_; }
    // The node's mesh (nullptr when it has none).
    const Model::Mesh* mesh() const;
    bool skinned() const;
    // For a skinned node, each joint's world matrix times its inverse bind matrix: what takes a vertex of the
    // mesh as bound to where the posed joints put it, in world space. Empty without a skin.
    void jointMatrices(std::vector<Matrix4>& out) const;
    // The object's world matrix.
    Matrix4 worldMatrix() const;
    // The mesh's bounds in world space (for a skinned mesh, around its bound pose and its joints).
    void worldBounds(Vec3& lo, Vec3& hi) const;
    // The nodes of the coarser stand-ins of this node's mesh, in order (see Model::Node::lods): the window draws
    // one of them instead of this node when the node is small on screen. They are not drawn of their own.
    const std::vector<const ModelNode*>& standIns() const { return standIns_; }

    static void describe(TypeBuilder<ModelNode>& t);

private:
    friend class ModelRenderer;
    ModelRenderer* owner_ = nullptr;
    std::vector<const ModelNode*> standIns_;
};

// Registers ModelRenderer and ModelNode, the scene key "model" and the clips inside .glb and .gltf files.
void registerModelTypes(TypeRegistry& registry);

} // namespace errands
