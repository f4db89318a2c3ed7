#pragma once

#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace errands {

// Walks the JSON of an asset (inline in a scene or from its own file); every failure goes through the
// LoadContext with the key path inside the asset ("layers[0].states[2].duration: ...").
class AssetReader {
public:
    AssetReader(const Json& json, LoadContext& ctx, std::string path = "")
        : json_(json), ctx_(ctx), path_(std::move(path)) {}

    const Json& json() const { return json_; }
    const std::string& path() const { return path_; }
    LoadContext& context() const { return ctx_; }

    [[noreturn]] void fail(const std::string& what) const;
    // Fails unless this is a JSON object holding only the listed keys.
    void expectObject(std::initializer_list<std::string_view> keys) const;
    void expectArray() const;

    bool has(std::string_view key) const;
    AssetReader at(std::string_view key) const; // required key
    AssetReader at(std::size_t index) const;
    std::size_t size() const { return json_.size(); }

    double number() const;
    double number(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::string string() const;
    std::string string(std::string_view key) const;
    std::string string(std::string_view key, std::string fallback) const;

    // Any type with a FieldCodec (vectors, rotations...), with the key path in its messages.
    template <class T> T value() const {
        T out{};
        rethrowHere([&] { FieldCodec<T>::read(json_, out, ctx_); });
        return out;
    }
    // An object path resolved in the scene being loaded.
    SceneObject& resolve(const std::string& objectPath) const;

private:
    std::string childPath(std::string_view key) const;
    std::string childPath(std::size_t index) const;
    // Runs f; a SceneError it raises is raised again with this reader's key path in front of the reason.
    void rethrowHere(const std::function<void()>& f) const;

    const Json& json_;
    LoadContext& ctx_;
    std::string path_;
};

// A number as people write it ("1", "0.25") for messages.
std::string formatNumber(double value);

// Reads a JSON file (comments allowed); empty with `error` naming the file when it cannot be read or parsed.
std::optional<Json> readJsonFile(const std::filesystem::path& file, std::string& error);

// An asset file read with `parse(json, ctx)`; messages name the file (and the key inside it).
template <class T, class Parse>
std::shared_ptr<const T> loadAssetFile(const std::filesystem::path& file, std::string& error, Parse parse) {
    std::optional<Json> json = readJsonFile(file, error);
    if (!json) {
        return nullptr;
    }
    LoadContext ctx(nullptr, file.string(), nullptr);
    try {
        return parse(*json, ctx);
    } catch (const SceneError& e) {
        error = e.what();
        return nullptr;
    }
}

} // namespace errands
