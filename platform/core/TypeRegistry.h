#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace errands {

using Json = nlohmann::json;
class Engine;
class SceneObject;
class TypeInfo;

// A scene file that cannot be loaded; the message names the file, the object path and the offending name.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

// An enumeration usable in scene files, by value name or by number.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int value) const;
    const int* valueOf(std::string_view name) const;
};

struct EnumValue {
    const EnumInfo* type = nullptr;
    int value = 0;
};

// The constant argument of one scene-event call.
using EventArg =
    std::variant<std::monostate, bool, std::int32_t, float, std::string, EnumValue, Ref<SceneObject>, Ref<Component>>;

enum class ArgKind { None, Bool, Int, Float, String, Enum, Object, Component };
const char* argKindName(ArgKind kind);

// Everything a field reader needs: where we are (for messages) and how to find objects by path.
class LoadContext {
public:
    using Resolver = std::function<SceneObject*(std::string_view path, std::string& error)>;
    LoadContext(Engine* engine, std::string file, Resolver resolver)
        : engine_(engine), file_(std::move(file)), resolver_(std::move(resolver)) {}

    // The engine the scene is loaded into (for asset lookups); never null while a scene loads.
    Engine& engine() const;
    bool hasEngine() const { return engine_ != nullptr; }
    void setFile(std::string file) { file_ = std::move(file); }
    void setObjectPath(std::string path) { objectPath_ = std::move(path); }
    void setComponent(std::string component) { component_ = std::move(component); }
    void setField(std::string field) { field_ = std::move(field); }
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }

    // "<file>: object "<path>": component "<C>": field "<f>": <what>"
    [[noreturn]] void fail(const std::string& what) const;
    std::string where() const;
    // Resolves an object path ("Root/Child") within the scene being loaded; fails when missing or ambiguous.
    SceneObject& resolve(std::string_view path) const;

private:
    Engine* engine_;
    std::string file_;
    std::string objectPath_;
    std::string component_;
    std::string field_;
    Resolver resolver_;
};

// Object-to-copy mapping used when a subtree is copied: references into the subtree move to the copies.
class Remap {
public:
    void add(const Object* from, Object* to) { map_[from] = to; }
    template <class T> Ref<T> apply(const Ref<T>& ref) const {
        T* p = ref.get();
        if (!p) {
            return ref;
        }
        auto it = map_.find(static_cast<const Object*>(p));
        if (it == map_.end()) {
            return ref;
        }
        return Ref<T>(dynamic_cast<T*>(it->second));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// How a field type is read from a scene file and copied with its object.
// Specialise for new field types beside the type itself.
template <class T> struct FieldCodec;

std::string jsonKind(const Json& j);

template <> struct FieldCodec<bool> {
    static const char* typeName() { return "bool"; }
    static void read(const Json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) {
            ctx.fail("expected a bool, got " + jsonKind(j));
        }
        out = j.get<bool>();
    }
    static void copy(const bool& s, bool& d, const Remap&) { d = s; }
};

template <> struct FieldCodec<std::int32_t> {
    static const char* typeName() { return "int"; }
    static void read(const Json& j, std::int32_t& out, LoadContext& ctx);
    static void copy(const std::int32_t& s, std::int32_t& d, const Remap&) { d = s; }
};

template <> struct FieldCodec<float> {
    static const char* typeName() { return "float"; }
    static void read(const Json& j, float& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.fail("expected a number, got " + jsonKind(j));
        }
        out = j.get<float>();
    }
    static void copy(const float& s, float& d, const Remap&) { d = s; }
};

template <> struct FieldCodec<std::string> {
    static const char* typeName() { return "string"; }
    static void read(const Json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.fail("expected a string, got " + jsonKind(j));
        }
        out = j.get<std::string>();
    }
    static void copy(const std::string& s, std::string& d, const Remap&) { d = s; }
};

template <> struct FieldCodec<Vec3> {
    static const char* typeName() { return "vector"; }
    static void read(const Json& j, Vec3& out, LoadContext& ctx);
    static void copy(const Vec3& s, Vec3& d, const Remap&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quat> {
    static const char* typeName() { return "rotation"; }
    static void read(const Json& j, Quat& out, LoadContext& ctx);
    static void copy(const Quat& s, Quat& d, const Remap&) { d = s; }
};

template <> struct FieldCodec<Color> {
    static const char* typeName() { return "colour"; }
    static void read(const Json& j, Color& out, LoadContext& ctx);
    static void copy(const Color& s, Color& d, const Remap&) { d = s; }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return std::string("array of ") + FieldCodec<T>::typeName(); }
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.fail("expected an array, got " + jsonKind(j));
        }
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldCodec<T>::read(j[i], out[i], ctx);
        }
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const Remap& remap) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            FieldCodec<T>::copy(s[i], d[i], remap);
        }
    }
};

class TypeRegistry;

// References are written as object paths; a component reference takes the first component of its type on that object.
template <class T> struct FieldCodec<Ref<T>> {
    static std::string typeName();
    static void read(const Json& j, Ref<T>& out, LoadContext& ctx);
    static void copy(const Ref<T>& s, Ref<T>& d, const Remap& remap) { d = remap.apply(s); }
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<void(const Component&, Component&, const Remap&)> copy;
    // The member's C++ type and its address on a component of this type, for tools that inspect loaded scenes.
    std::type_index valueType = typeid(void);
    std::function<const void*(const Component&)> value;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    const EnumInfo* enumType = nullptr;      // for ArgKind::Enum
    const TypeInfo* componentType = nullptr; // for ArgKind::Component
    std::function<void(Component&, const EventArg&)> invoke;
    std::string signature() const;
};

// Registered facts about one component type: how to create it, its scene-file fields and its callable operations.
class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Whether its components take part in the update pass.
    bool overridesUpdate = true;

    const FieldInfo* field(std::string_view fieldName) const;
    std::vector<const OperationInfo*> overloads(std::string_view opName) const;
};

template <class A> struct ArgTraits;

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field the scene file may set.
    template <class B, class F>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, F B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<F>::typeName();
        f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](const Component& s, Component& d, const Remap& remap) {
            FieldCodec<F>::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, remap);
        };
        f.valueType = typeid(F);
        f.value = [member](const Component& c) -> const void* { return &(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation scene events and buttons may call: no argument, or one of
    // bool, int, float, string, a registered enum, a scene object or a component reference.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& op(std::string name, void (B::*fn)()) {
        OperationInfo o;
        o.name = std::move(name);
        o.invoke = [fn](Component& c, const EventArg&) { (static_cast<T&>(c).*fn)(); };
        info_.operations.push_back(std::move(o));
        return *this;
    }
    template <class B, class A>
    requires std::is_base_of_v<B, T> TypeBuilder& op(std::string name, void (B::*fn)(A)) {
        using Traits = ArgTraits<std::remove_cvref_t<A>>;
        OperationInfo o;
        o.name = std::move(name);
        o.arg = Traits::kind;
        Traits::describe(o);
        o.invoke = [fn](Component& c, const EventArg& arg) { (static_cast<T&>(c).*fn)(Traits::convert(arg)); };
        info_.operations.push_back(std::move(o));
        return *this;
    }

    // Takes over the fields and operations registered for a base class.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& base();

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    // Registers T under `name` and runs T::describe(TypeBuilder<T>&) if T has one. Registering again is a no-op.
    template <class T> const TypeInfo& add(std::string name) {
        if (const TypeInfo* existing = find(std::type_index(typeid(T)))) {
            return *existing;
        }
        TypeInfo& info = insert(std::move(name), typeid(T));
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        info.overridesUpdate = ComponentHooks::overridesUpdate<T>();
        if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
            TypeBuilder<T> builder(info);
            T::describe(builder);
        }
        return info;
    }
    // The registered type, registering it under its C++ name if it is not yet.
    template <class T> const TypeInfo& ensure() {
        if (const TypeInfo* existing = find(std::type_index(typeid(T)))) {
            return *existing;
        }
        return add<T>(readableTypeName(typeid(T).name()));
    }

    template <class E>
    requires std::is_enum_v<E>
    const EnumInfo& addEnum(std::string name, std::vector<std::pair<std::string, E>> values) {
        EnumInfo info;
        info.name = std::move(name);
        for (auto& [n, v] : values) {
            info.values.emplace_back(n, static_cast<int>(v));
        }
        return insertEnum(typeid(E), std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const EnumInfo* findEnum(std::type_index type) const;

private:
    TypeInfo& insert(std::string name, std::type_index type);
    const EnumInfo& insertEnum(std::type_index type, EnumInfo info);

    std::deque<TypeInfo> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::deque<EnumInfo> enums_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
};

template <class T> template <class B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::base() {
    const TypeInfo& b = TypeRegistry::global().template ensure<B>();
    // The base's accessors cast Component& to B&, which is valid for a T as well.
    info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
    info_.operations.insert(info_.operations.end(), b.operations.begin(), b.operations.end());
    return *this;
}

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static std::string typeName() {
        const EnumInfo* info = TypeRegistry::global().findEnum(typeid(E));
        return info ? info->name : "enum";
    }
    static void read(const Json& j, E& out, LoadContext& ctx) {
        const EnumInfo* info = TypeRegistry::global().findEnum(typeid(E));
        if (!info) {
            ctx.fail("enumeration type is not registered");
        }
        if (j.is_string()) {
            const int* v = info->valueOf(j.get<std::string>());
            if (!v) {
                ctx.fail("\"" + j.get<std::string>() + "\" is not a value of " + info->name);
            }
            out = static_cast<E>(*v);
        } else if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
        } else {
            ctx.fail("expected a value of " + info->name + ", got " + jsonKind(j));
        }
    }
    static void copy(const E& s, E& d, const Remap&) { d = s; }
};

template <class T> std::string FieldCodec<Ref<T>>::typeName() {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return "scene object";
    } else if constexpr (std::is_same_v<T, Component>) {
        return "component";
    } else {
        return TypeRegistry::global().template ensure<T>().name;
    }
}

Component* findComponentOfType(const SceneObject& object, const TypeInfo& type);

template <class T> void FieldCodec<Ref<T>>::read(const Json& j, Ref<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) {
        ctx.fail("expected an object path or null, got " + jsonKind(j));
    }
    SceneObject& target = ctx.resolve(j.get<std::string>());
    if constexpr (std::is_same_v<T, SceneObject>) {
        out = Ref<SceneObject>(&target);
    } else {
        const TypeInfo& type = TypeRegistry::global().template ensure<T>();
        Component* c = findComponentOfType(target, type);
        if (!c) {
            ctx.fail("object \"" + j.get<std::string>() + "\" has no " + type.name);
        }
        out = Ref<T>(dynamic_cast<T*>(c));
    }
}

template <> struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static void describe(OperationInfo&) {}
    static bool convert(const EventArg& a) { return std::get<bool>(a); }
};
template <> struct ArgTraits<std::int32_t> {
    static constexpr ArgKind kind = ArgKind::Int;
    static void describe(OperationInfo&) {}
    static std::int32_t convert(const EventArg& a) { return std::get<std::int32_t>(a); }
};
template <> struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static void describe(OperationInfo&) {}
    static float convert(const EventArg& a) { return std::get<float>(a); }
};
template <> struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static void describe(OperationInfo&) {}
    static std::string convert(const EventArg& a) { return std::get<std::string>(a); }
};
template <class E>
requires std::is_enum_v<E>
struct ArgTraits<E> {
    static constexpr ArgKind kind = ArgKind::Enum;
    static void describe(OperationInfo& o) { o.enumType = TypeRegistry::global().findEnum(typeid(E)); }
    static E convert(const EventArg& a) { return static_cast<E>(std::get<EnumValue>(a).value); }
};
template <> struct ArgTraits<Ref<SceneObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static void describe(OperationInfo&) {}
    static Ref<SceneObject> convert(const EventArg& a) { return std::get<Ref<SceneObject>>(a); }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgTraits<Ref<C>> {
    static constexpr ArgKind kind = ArgKind::Component;
    static void describe(OperationInfo& o) { o.componentType = &TypeRegistry::global().template ensure<C>(); }
    static Ref<C> convert(const EventArg& a) { return refCast<C>(std::get<Ref<Component>>(a)); }
};

} // namespace errands
