/*
 * Gives a model its place in the scene by one of two routes and then answers questions about its
 * nodes. When scene data names a model, modelSource describes the node tree as JSON stamped with a
 * revision, and awake later finds the same model and binds to that tree. A component with revision
 * 0 is left alone by awake, and start makes the objects with buildTree before binding them. Both
 * routes end in bindTree, which gives the ModelNodes their owner, puts objects in their rest pose
 * and chooses what is drawn. Until then a ModelNode has no owner and so reports no mesh.
 */
#include "platform/model/ModelRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Renderers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

namespace errands {

namespace {

constexpr Color kPlaceholder{1, 0, 1, 1};

// The size must exceed four, so a node named just "-col" does not count, and the match is
// case-sensitive. The same test is used when describing the tree and when binding it, so a node
// given a collider is also left out of drawing.
bool isColliderNode(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, "-col") == 0;
}

Json vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// The scene description of a model's node tree (see ModelRenderer.h), or of the stand-in for a model that failed.
Json describeModel(const Model& m, const std::string& name) {
    // A lambda cannot name itself, so it is passed to itself as the first argument to recurse. The
    // node's index is written into its ModelNode component, which is how bindTree later matches
    // the object to the model.
    auto nodeJson = [&m](auto&& self, int index) -> Json {
        const Model::Node& n = m.nodes[static_cast<std::size_t>(index)];
        Json components = Json::array({Json{{"type", "ModelNode"}, {"node", index}}});
        if (isColliderNode(n.name) && n.mesh >= 0) {
            // The bounds start inside out so that the first primitive sets both corners. A mesh
            // without primitives leaves them so, and the test below then adds no collider.
            Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
            for (const auto& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
                lo = {std::min(lo.x, p.boundsMin.x), std::min(lo.y, p.boundsMin.y), std::min(lo.z, p.boundsMin.z)};
                hi = {std::max(hi.x, p.boundsMax.x), std::max(hi.y, p.boundsMax.y), std::max(hi.z, p.boundsMax.z)};
            }
            if (lo.x <= hi.x) {
                // Bounds from (0, 0, 0) to (2, 1, 4) give the centre (1, 0.5, 2) and the size (2,
                // 1, 4), in the node's own space.
                components.push_back(
                    Json{{"type", "BoxCollider"}, {"center", vec((lo + hi) * 0.5f)}, {"size", vec(hi - lo)}});
            }
        }
        Json children = Json::array();
        for (int c : n.children) {
            children.push_back(self(self, c));
        }
        return Json{{"name", n.name}, {"components", components}, {"children", children}};
    };
    Json children = Json::array();
    for (int r : m.roots) {
        children.push_back(nodeJson(nodeJson, r));
    }
    // The mask keeps the low 31 bits so that the revision fits a signed field without turning
    // negative. awake applies the same mask before comparing, and the two must stay alike.
    return Json{{"components", Json::array({Json{{"type", "ModelRenderer"},
                                                 {"model", name},
                                                 {"revision", static_cast<std::int32_t>(m.revision & 0x7fffffff)}}})},
                {"children", children}};
}

Json placeholderJson() {
    return Json{{"components", Json::array({Json{{"type", "MeshRenderer"},
                                                 {"shape", "box"},
                                                 {"color", {kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, 1}}}})}};
}

// Returns a description with an empty message on success, or the shared placeholder with the
// fault's message, so there is a description to build from either way.
SceneLoader::Generated modelSource(const std::filesystem::path& assetRoot, const Json& value) {
    static const auto placeholder = std::make_shared<const Json>(placeholderJson());
    if (!value.is_string()) {
        return {placeholder, "\"model\" names a model file (\"kitchen/Stove.glb\"), not " + jsonKind(value)};
    }
    const std::string name = value.get<std::string>();
    std::string error;
    std::shared_ptr<const Model> model = Model::load(assetRoot, name, error);
    // The same description for the same model, so a scene's plan stays good while the file is unchanged.
    struct Entry {
        // Holding the model keeps its address from being reused by a newer one, which is what
        // makes the pointer comparison below a sound test for change.
        std::shared_ptr<const Model> model;
        std::shared_ptr<const Json> description;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> made;
    if (!model) {
        return {placeholder, error};
    }
    // The asset root is part of the key, so the same model name under two roots gets two entries.
    const std::string key = (assetRoot / "models" / name).string();
    // The lock is held while describing, so threads asking for the same model at once do not both
    // do the work, and the entry cannot change before its description is copied out.
    std::lock_guard lock(mutex);
    // A new key makes an entry with a null model, which differs from the loaded one, so first use
    // and a changed file take the same branch.
    Entry& e = made[key];
    if (e.model != model) {
        e.model = model;
        e.description = std::make_shared<const Json>(describeModel(*model, name));
    }
    return {e.description, ""};
}

// Composed from position, rotation and scale alone, so any shear from unevenly scaled, rotated
// parents is not represented.
Matrix4 worldOf(const SceneObject& o) {
    return Matrix4::trs(o.position(), o.rotation(), o.lossyScale());
}

void grow(Vec3& lo, Vec3& hi, Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

// Once rotated, any of the eight corners may be the outermost, so all are tried. The bits of k
// pick the x, y and z side: k = 5 (binary 101) takes b.x, a.y and b.z.
void growBox(Vec3& lo, Vec3& hi, const Matrix4& m, Vec3 a, Vec3 b) {
    for (int k = 0; k < 8; ++k) {
        grow(lo, hi, m.transformPoint({k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z}));
    }
}

// The part of a figure a material is named for ("Outfit" or "outfit"), or none.
FigurePart partNamed(const std::string& name) {
    static const std::pair<const char*, FigurePart> parts[] = {{"outfit", FigurePart::Outfit},
                                                               {"skin", FigurePart::Skin},
                                                               {"hair", FigurePart::Hair},
                                                               {"legs", FigurePart::Legs},
                                                               {"shoes", FigurePart::Shoes}};
    std::string lower = name;
    // Taking the character as unsigned matters because std::tolower is undefined for negative
    // values, which bytes outside ASCII can be where char is signed. The whole name must then
    // match: "Outfit.001" is no part.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const auto& [n, part] : parts) {
        if (lower == n) {
            return part;
        }
    }
    return FigurePart::None;
}

// Negative input is raised to zero first, since a fractional power of a negative number is NaN. A
// value of 0.5 becomes about 0.218.
float screenToLinear(float v) {
    return std::pow(std::max(v, 0.0f), 2.2f);
}

} // namespace

// ---------------------------------------------------------------- ModelRenderer

Color ModelRenderer::materialColor(int material) const {
    const Model* m = asset_.get();
    if (!m || material < 0 || static_cast<std::size_t>(material) >= m->materials.size()) {
        return Color{1, 1, 1, 1};
    }
    const Model::Material& mat = m->materials[static_cast<std::size_t>(material)];
    const FigurePart part = partNamed(mat.name);
    if (part == FigurePart::None) {
        return mat.baseColor;
    }
    // The flag is set before the search, so a search that finds nothing is not repeated on each
    // draw either. Only the renderer is remembered: its colour is asked for on each call, so a
    // recoloured figure shows at once.
    if (!figureLooked_) {
        figureLooked_ = true;
        for (SceneObject* o = &object(); o; o = o->parent()) {
            if (auto* r = o->getComponent<SkinnedMeshRenderer>()) {
                figure_ = Ref<SkinnedMeshRenderer>(r);
                break;
            }
        }
    }
    const SkinnedMeshRenderer* figure = figure_.get();
    const Color* c = figure ? figure->colorFor(part) : nullptr;
    if (!c) {
        return mat.baseColor;
    }
    // The figure's colours are the screen's, as the shapes' are.
    return Color{screenToLinear(c->r), screenToLinear(c->g), screenToLinear(c->b), c->a * mat.baseColor.a};
}

void ModelRenderer::describe(TypeBuilder<ModelRenderer>& t) {
    t.field("model", &ModelRenderer::model).field("revision", &ModelRenderer::revision);
}

SceneObject* ModelRenderer::nodeObject(int node) const {
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size()) {
        return nullptr;
    }
    return nodes_[static_cast<std::size_t>(node)].get();
}

void ModelRenderer::awake() {
    if (revision == 0 || model.empty()) {
        return; // written by hand: the tree is made at start
    }
    AssetLibrary& assets = engine().assets();
    std::string error;
    // The library may hold a model read before the file changed. Node indices in the scene's tree
    // are only meaningful for the revision they were described from, so a mismatch calls for a
    // fresh load.
    asset_ = assets.find<Model>(model, &error);
    if (asset_ && static_cast<std::int32_t>(asset_->revision & 0x7fffffff) != revision) {
        // The file changed since this engine first read it: the scene's tree was made from the new one.
        if (auto fresh = Model::load(assets.root(), model, error)) {
            assets.add<Model>(model, fresh);
            asset_ = assets.find<Model>(model, &error);
        }
    }
    // Without binding, the ModelNodes in the tree keep a null owner and so have no mesh to draw.
    if (!asset_) {
        failed_ = true;
        Log::error(identify() + ": " + error);
        return;
    }
    bindTree();
}

// Serves only components whose tree was not made from scene data, which a revision of 0 marks. A
// missing name and a failed lookup share one path: log, then show a box on this object.
void ModelRenderer::start() {
    if (revision != 0 || failed_) {
        return;
    }
    std::string error;
    if (!model.empty()) {
        asset_ = engine().assets().find<Model>(model, &error);
    } else {
        error = "no model named";
    }
    if (!asset_) {
        failed_ = true;
        Log::error(identify() + ": " + error);
        auto& box = object().addComponent<MeshRenderer>();
        box.shape = MeshShape::Box;
        box.color = kPlaceholder;
        return;
    }
    // The order matters: bindTree finds nodes by walking the child objects, so they must exist
    // first.
    buildTree();
    bindTree();
}

// Makes one object per node, parents before children. Transforms are not set here, because
// bindTree sets them for both routes.
void ModelRenderer::buildTree() {
    const Model& m = *asset_;
    auto make = [&](auto&& self, int index, SceneObject& parent) -> void {
        const Model::Node& n = m.nodes[static_cast<std::size_t>(index)];
        SceneObject& o = engine().createObject(n.name, &parent);
        o.addComponent<ModelNode>().node = index;
        for (int c : n.children) {
            self(self, c, o);
        }
    };
    for (int r : m.roots) {
        make(make, r, object());
    }
}

void ModelRenderer::bindTree() {
    const Model& m = *asset_;
    nodes_.assign(m.nodes.size(), Ref<SceneObject>());
    drawn_.clear();
    std::vector<SceneObject*> open;
    // Children are pushed last to first so that the first is popped first. The walk is thus
    // depth-first in child order, which fixes the order of drawn_ and which object wins when two
    // claim one node. This object itself is not pushed, or the ModelRenderer test below would stop
    // the walk at once.
    for (int i = object().childCount() - 1; i >= 0; --i) {
        open.push_back(object().child(i));
    }
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        if (o->getComponent<ModelRenderer>()) {
            continue; // another model's tree
        }
        for (ModelNode* n : o->getComponents<ModelNode>()) {
            // Skips a node that already has an owner, an index outside the model, and an index
            // another object has taken, so the first object met keeps the node.
            if (n->owner_ || n->node < 0 || static_cast<std::size_t>(n->node) >= m.nodes.size() ||
                nodes_[static_cast<std::size_t>(n->node)]) {
                continue;
            }
            const Model::Node& node = m.nodes[static_cast<std::size_t>(n->node)];
            n->owner_ = this;
            nodes_[static_cast<std::size_t>(n->node)] = Ref<SceneObject>(o);
            o->setLocalPosition(node.translation);
            o->setLocalRotation(node.rotation);
            o->setLocalScale(node.scale);
            if (node.mesh >= 0 && node.lodOf < 0 && !isColliderNode(node.name)) {
                drawn_.push_back(n);
            }
        }
        for (int i = o->childCount() - 1; i >= 0; --i) {
            open.push_back(o->child(i));
        }
    }
    for (ModelNode* n : drawn_) {
        n->standIns_.clear();
        for (int lod : m.nodes[static_cast<std::size_t>(n->node)].lods) {
            const SceneObject* o = nodeObject(lod);
            const ModelNode* standIn = nullptr;
            for (const ModelNode* c : o ? o->getComponents<ModelNode>() : std::vector<ModelNode*>{}) {
                // One object may carry several ModelNodes, so both owner and index are checked.
                standIn = c->owner_ == this && c->node == lod ? c : standIn;
            }
            // Stopping at the first gap keeps standIns_ in step with lods: with lods 5, 6, 7 and
            // no object for 6, only 5 is kept, and entry i still means level i.
            if (!standIn) {
                break;
            }
            n->standIns_.push_back(standIn);
        }
    }
}

// ---------------------------------------------------------------- ModelNode

void ModelNode::describe(TypeBuilder<ModelNode>& t) {
    t.field("node", &ModelNode::node);
}

const Model* ModelNode::model() const {
    return owner_ ? owner_->asset().get() : nullptr;
}

const Model::Mesh* ModelNode::mesh() const {
    const Model* m = model();
    if (!m || node < 0 || static_cast<std::size_t>(node) >= m->nodes.size()) {
        return nullptr;
    }
    const int mesh = m->nodes[static_cast<std::size_t>(node)].mesh;
    return mesh >= 0 ? &m->meshes[static_cast<std::size_t>(mesh)] : nullptr;
}

bool ModelNode::skinned() const {
    const Model* m = model();
    return m && node >= 0 && static_cast<std::size_t>(node) < m->nodes.size() &&
           m->nodes[static_cast<std::size_t>(node)].skin >= 0;
}

Matrix4 ModelNode::worldMatrix() const {
    return worldOf(object());
}

void ModelNode::jointMatrices(std::vector<Matrix4>& out) const {
    out.clear();
    if (!skinned()) {
        return;
    }
    // skinned() has already shown that the model exists and that the node index is in range, so
    // neither is tested again.
    const Model& m = *model();
    const Model::Skin& skin = m.skins[static_cast<std::size_t>(m.nodes[static_cast<std::size_t>(node)].skin)];
    out.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const SceneObject* joint = owner_->nodeObject(skin.joints[j]);
        // Entry j belongs to the skin's joint j, so the order must be kept. A joint without an
        // object falls back to this node's own matrix, which keeps the list at full length.
        out[j] = (joint ? worldOf(*joint) : worldMatrix()) * skin.inverseBind[j];
    }
}

// With no mesh, no primitives or no joints the result stays inside out, with lo above hi, which a
// caller can test for.
void ModelNode::worldBounds(Vec3& lo, Vec3& hi) const {
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    const Model::Mesh* me = mesh();
    if (!me) {
        return;
    }
    Vec3 a{1e30f, 1e30f, 1e30f}, b{-1e30f, -1e30f, -1e30f};
    for (const auto& p : me->primitives) {
        grow(a, b, p.boundsMin);
        grow(a, b, p.boundsMax);
    }
    // Without this return, the corners of an inside-out box would be transformed like real ones
    // and yield an enormous box.
    if (a.x > b.x) {
        return;
    }
    if (!skinned()) {
        growBox(lo, hi, worldMatrix(), a, b);
        return;
    }
    std::vector<Matrix4> joints;
    jointMatrices(joints);
    // The whole mesh box is carried by each joint and the results are joined. A vertex blended
    // from joints with weights summing to one lies within that union's box, so the bounds may be
    // too large but do not cut the mesh.
    for (const Matrix4& j : joints) {
        growBox(lo, hi, j, a, b);
    }
}

void registerModelTypes(TypeRegistry& registry) {
    registry.add<ModelRenderer>("ModelRenderer");
    registry.add<ModelNode>("ModelNode");
    SceneLoader::addObjectSource("model", &modelSource);
    // Finds one clip inside a model file. The pointer is handed back without its type, so this
    // reader must be registered for AnimationClip alone, as it is below. When the clip is missing,
    // the message lists the names the file does have.
    auto clipReader = [](AssetLibrary& library, const std::string& container, const std::string& part,
                         std::string& error) -> std::shared_ptr<const void> {
        Asset<Model> m = library.find<Model>(container, &error);
        if (!m) {
            return nullptr;
        }
        if (const Model::Clip* c = m->findClip(part)) {
            return c->clip;
        }
        std::string names;
        for (const auto& c : m->clips) {
            names += (names.empty() ? "" : ", ") + inQuotes(c.name);
        }
        error =
            container + ": no clip " + inQuotes(part) + (names.empty() ? " (it has none)" : " (it has " + names + ")");
        return nullptr;
    };
    AssetLibrary::addPartReader(typeid(AnimationClip), ".glb", clipReader);
    AssetLibrary::addPartReader(typeid(AnimationClip), ".gltf", clipReader);
}

} // namespace errands
