#pragma once

#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <typeindex>
#include <unordered_map>

namespace errands {

// A named, immutable asset (audio clip, cutscene, material, sprite...). Components hold Asset<T> fields;
// scene files name the asset. Copies share the data.
template <class T> class Asset {
public:
    Asset() = default;
    Asset(std::string name, std::shared_ptr<const T> data) : name_(std::move(name)), data_(std::move(data)) {}

    const std::string& name() const { return name_; }
    const T* get() const { return data_.get(); }
    const T* operator->() const { return &require(); }
    const T& operator*() const { return require(); }
    explicit operator bool() const { return data_ != nullptr; }
    const T& require() const {
        if (!data_) {
            throw MissingReference("missing asset");
        }
        return *data_;
    }
    friend bool operator==(const Asset& a, const Asset& b) { return a.data_ == b.data_; }

private:
    std::string name_;
    std::shared_ptr<const T> data_;
};

// How an asset type is found and read. Specialise beside the type:
//   template <> struct AssetLoader<AudioClip> {
//       static constexpr const char* kind = "audio clip";
//       static constexpr const char* folder = "audio";      // under the asset root
//       static constexpr const char* extension = ".wav";
//       // optional: read when no file has `extension` (a compressed form, ".ogg")
//       static constexpr const char* otherExtension = ".ogg";
//       static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error);
//       // optional: an asset written inline in a scene file
//       static std::shared_ptr<const AudioClip> fromJson(const Json& j, LoadContext& ctx);
//   };
template <class T> struct AssetLoader;

class AssetLibrary {
public:
    explicit AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }

    // Registers an asset made by code (tests, generated assets); it wins over a file of the same name.
    template <class T> void add(std::string name, std::shared_ptr<const T> data) {
        cache_[typeid(T)][name] = std::move(data);
    }

    // An asset held inside a file of another kind: "props/Door.glb#Open" is the clip "Open" of a model. Readers
    // are registered once for the program, by the asset type and the container's file extension (".glb").
    using PartReader = std::function<std::shared_ptr<const void>(AssetLibrary& library, const std::string& container,
                                                                 const std::string& part, std::string& error)>;
    static void addPartReader(std::type_index type, std::string extension, PartReader reader);

    // The asset of that name, read from <root>/<folder>/<name><extension> on first use and cached.
    // Empty (with `error` set) when it does not exist or cannot be read.
    template <class T> Asset<T> find(std::string_view name, std::string* error = nullptr) {
        auto& byName = cache_[typeid(T)];
        std::string key(name);
        if (auto it = byName.find(key); it != byName.end()) {
            return Asset<T>(key, std::static_pointer_cast<const T>(it->second));
        }
        if (key.find('#') != std::string::npos) {
            std::string why;
            auto data = std::static_pointer_cast<const T>(readPart(typeid(T), AssetLoader<T>::kind, key, why));
            if (!data) {
                if (error) {
                    *error = why;
                }
                return {};
            }
            byName[key] = data;
            return Asset<T>(key, data);
        }
        std::filesystem::path file = root_ / AssetLoader<T>::folder / (key + AssetLoader<T>::extension);
        std::string why;
        std::shared_ptr<const T> data;
        std::error_code ec;
        if constexpr (requires { AssetLoader<T>::otherExtension; }) {
            const auto other = root_ / AssetLoader<T>::folder / (key + AssetLoader<T>::otherExtension);
            std::error_code otherEc;
            if (!std::filesystem::exists(file, ec) && std::filesystem::exists(other, otherEc)) {
                file = other;
            }
        }
        if (!std::filesystem::exists(file, ec)) {
            // A folder the player cannot read says so, rather than that the asset is missing.
            why =
                ec && ec != std::errc::no_such_file_or_directory
                    ? "cannot read " + file.string() + ": " + ec.message()
                    : std::string("no ") + AssetLoader<T>::kind + " \"" + key + "\" (looked for " + file.string() + ")";
        } else {
            data = AssetLoader<T>::load(file, why);
            if (!data && why.empty()) {
                why = "cannot read " + file.string();
            }
        }
        if (!data) {
            if (error) {
                *error = why;
            }
            return {};
        }
        byName[key] = data;
        return Asset<T>(key, data);
    }

private:
    std::shared_ptr<const void> readPart(std::type_index type, const char* kind, const std::string& name,
                                         std::string& error);

    std::filesystem::path root_;
    std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<const void>>> cache_;
};

AssetLibrary& assetsOf(Engine& engine);

// Scene files name an asset by string (or null); types whose loader has fromJson may also be written inline.
template <class T> struct FieldCodec<Asset<T>> {
    static std::string typeName() { return AssetLoader<T>::kind; }
    static void read(const Json& j, Asset<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if constexpr (requires(const Json& json, LoadContext& c) { AssetLoader<T>::fromJson(json, c); }) {
            if (j.is_object()) {
                out = Asset<T>("<inline>", AssetLoader<T>::fromJson(j, ctx));
                return;
            }
        }
        if (!j.is_string()) {
            ctx.fail(std::string("expected the name of a ") + AssetLoader<T>::kind + ", got " + jsonKind(j));
        }
        std::string error;
        out = assetsOf(ctx.engine()).template find<T>(j.get<std::string>(), &error);
        if (!out) {
            ctx.fail(error);
        }
    }
    static void copy(const Asset<T>& s, Asset<T>& d, const Remap&) { d = s; }
};

} // namespace errands
