/*
 * Describes component types and enums at run time and turns scene JSON into typed field values.
 * The codecs check a value's JSON kind before converting it and report a mismatch through the
 * LoadContext, which adds the place in the scene and throws SceneError. The registry's maps hold
 * pointers to its stored entries, so an entry must keep its address once inserted. Lookups that
 * find nothing return null or an empty list and leave the error to the caller.
 */
#include "platform/core/TypeRegistry.h"
#include "platform/core/Log.h"

#include "platform/core/SceneObject.h"

#include <array>

namespace errands {

std::string jsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    // Binary and discarded values end up here; a JSON text cannot contain either.
    default:
        return "an unsupported value";
    }
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::String:
        return "string";
    case ArgKind::Enum:
        return "enum";
    case ArgKind::Object:
        return "scene object";
    case ArgKind::Component:
        return "component";
    }
    return "?";
}

std::string OperationInfo::signature() const {
    std::string arg;
    // The local string hides the member of the same name, hence this->. An operation "add" taking
    // an Int reads add(int); an enum or component argument shows its own type name when one is
    // recorded.
    switch (this->arg) {
    case ArgKind::None:
        break;
    case ArgKind::Enum:
        arg = enumType ? enumType->name : "enum";
        break;
    case ArgKind::Component:
        arg = componentType ? componentType->name : "component";
        break;
    default:
        arg = argKindName(this->arg);
    }
    return name + "(" + arg + ")";
}

// When two names share a value, the first listed wins. The pointer refers into values, so it lasts
// only as long as that list is unchanged.
const std::string* EnumInfo::nameOf(int value) const {
    for (const auto& [n, v] : values) {
        if (v == value) {
            return &n;
        }
    }
    return nullptr;
}

const int* EnumInfo::valueOf(std::string_view n) const {
    for (const auto& entry : values) {
        if (entry.first == n) {
            return &entry.second;
        }
    }
    return nullptr;
}

// Goes from the outside in and skips the parts not set, so an error raised before any object is
// entered names just the file.
std::string LoadContext::where() const {
    std::string out = file_;
    if (!objectPath_.empty()) {
        out += ": object " + inQuotes(objectPath_);
    }
    if (!component_.empty()) {
        out += ": component " + inQuotes(component_);
    }
    if (!field_.empty()) {
        out += ": field " + inQuotes(field_);
    }
    return out;
}

Engine& LoadContext::engine() const {
    if (!engine_) {
        fail("no engine to look assets up in");
    }
    return *engine_;
}

// Always throws; the checks in this file rely on that and carry on without a return after calling
// it.
void LoadContext::fail(const std::string& what) const {
    throw SceneError(where() + ": " + what);
}

SceneObject& LoadContext::resolve(std::string_view path) const {
    if (!resolver_) {
        fail("references cannot be used here");
    }
    std::string error;
    // A resolver that returns null is expected to have put the reason in error, which becomes the
    // message.
    SceneObject* o = resolver_(path, error);
    if (!o) {
        fail(error);
    }
    return *o;
}

void FieldCodec<std::int32_t>::read(const Json& j, std::int32_t& out, LoadContext& ctx) {
    // Goes by the JSON type, not the value: 3.0 is parsed as a float and refused.
    if (!j.is_number_integer()) {
        ctx.fail("expected an integer, got " + jsonKind(j));
    }
    // Read as 64 bits first, so that 2147483648 is reported as out of range and not wrapped to a
    // negative int.
    auto v = j.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
        ctx.fail("integer out of the 32-bit range");
    }
    out = static_cast<std::int32_t>(v);
}

namespace {
// At most four numbers, kept in place: scene loads read thousands of these.
struct Floats {
    std::array<float, 4> v{};
    std::size_t size = 0;
    float operator[](std::size_t i) const { return v[i]; }
};

Floats readFloats(const Json& j, std::size_t minCount, std::size_t maxCount, LoadContext& ctx, const char* what) {
    // The last test keeps the writes below inside the four-element array, whatever maxCount a
    // caller passes. A list of the wrong length fails here too, with "got an array".
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount || j.size() > 4) {
        ctx.fail(std::string("expected ") + what + ", got " + jsonKind(j));
    }
    Floats out;
    for (const auto& e : j) {
        if (!e.is_number()) {
            ctx.fail(std::string("expected ") + what + ", got an element that is " + jsonKind(e));
        }
        out.v[out.size++] = e.get<float>();
    }
    return out;
}
} // namespace

void FieldCodec<Vec3>::read(const Json& j, Vec3& out, LoadContext& ctx) {
    auto v = readFloats(j, 3, 3, ctx, "[x, y, z]");
    out = {v[0], v[1], v[2]};
}

void FieldCodec<Quat>::read(const Json& j, Quat& out, LoadContext& ctx) {
    // Exactly three angles, so a quaternion written as four numbers is refused.
    auto v = readFloats(j, 3, 3, ctx, "Euler angles [x, y, z] in degrees");
    out = Quat::fromEuler({v[0], v[1], v[2]});
}

void FieldCodec<Color>::read(const Json& j, Color& out, LoadContext& ctx) {
    auto v = readFloats(j, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a]");
    // Without a fourth number the colour is opaque.
    out = {v[0], v[1], v[2], v.size == 4 ? v[3] : 1.0f};
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

// Keeps declaration order. The pointers refer into operations and would dangle if that list grew.
std::vector<const OperationInfo*> TypeInfo::overloads(std::string_view opName) const {
    std::vector<const OperationInfo*> out;
    for (const auto& o : operations) {
        if (o.name == opName) {
            out.push_back(&o);
        }
    }
    return out;
}

TypeRegistry& TypeRegistry::global() {
    // Built on the first call, so registrations run from static initialisers find it ready in
    // whatever order they come.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::findEnum(std::type_index type) const {
    auto it = enumsByType_.find(type);
    return it == enumsByType_.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type) {
    // Checked before anything is stored, so a duplicate name leaves the registry as it was.
    if (byName_.count(name)) {
        throw std::logic_error("two component types registered as " + inQuotes(name));
    }
    TypeInfo& info = types_.emplace_back();
    info.name = std::move(name);
    info.type = type;
    // Keyed by info.name because name has been moved from by now.
    byName_[info.name] = &info;
    byType_[type] = &info;
    return info;
}

const EnumInfo& TypeRegistry::insertEnum(std::type_index type, EnumInfo info) {
    // The first description of an enum stays; a later one for the same type is dropped and the
    // caller gets the stored one.
    if (auto* existing = findEnum(type)) {
        return *existing;
    }
    EnumInfo& stored = enums_.emplace_back(std::move(info));
    enumsByType_[type] = &stored;
    return stored;
}

} // namespace errands
