/*
 * Reuses worked-out scene plans across loads for as long as their inputs hold. A request goes
 * through cached(), which compares the scene's parse, then has filesUnchanged() ask again for
 * generated descriptions, prefabs and parts, and builds a new plan on any mismatch. describe()
 * turns a plan's objects back into JSON.
 */
#include "platform/core/ScenePlan.h"

#include "platform/core/JsonFileCache.h"

#include <map>
#include <mutex>

namespace errands {

bool ScenePlan::filesUnchanged() const {
    for (const auto& g : generated) {
        if (g.source(assetRoot, *g.value).description != g.description) {
            return false;
        }
    }
    for (const auto& [file, json] : files) {
        try {
            if (JsonFileCache::get(file) != json) {
                return false;
            }
        } catch (const std::exception&) {
            // A file that can no longer be read counts as changed, so the plan is made again
            // instead of the error escaping from this check.
            return false;
        }
    }
    return true;
}

Json ScenePlan::describe() const {
    Json out = Json::array();
    for (const auto& o : objects) {
        Json j = {{"path", o.path}, {"parent", o.parent}};
        // Unset optionals leave their key out, which keeps "not given" distinct from a default
        // value.
        if (o.tag) {
            j["tag"] = *o.tag;
        }
        if (o.active) {
            j["active"] = *o.active;
        }
        if (o.position) {
            j["position"] = Json::array({o.position->x, o.position->y, o.position->z});
        }
        if (o.rotation) {
            j["rotation"] = Json::array({o.rotation->x, o.rotation->y, o.rotation->z, o.rotation->w});
        }
        if (o.scale) {
            j["scale"] = Json::array({o.scale->x, o.scale->y, o.scale->z});
        }
        // The reference into j holds because j gains no further keys before it is moved.
        Json& components = j["components"] = Json::array();
        for (const auto& part : o.components) {
            Json c = {{"type", part.type->name}};
            for (const auto& f : part.fields) {
                c[f.key] = *f.value;
            }
            components.push_back(std::move(c));
        }
        out.push_back(std::move(j));
    }
    return out;
}

std::shared_ptr<const ScenePlan> ScenePlan::cached(const std::filesystem::path& file, std::shared_ptr<const Json> data,
                                                   const std::function<std::shared_ptr<const ScenePlan>()>& make,
                                                   const std::filesystem::path& assetRoot, const std::string& label) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ScenePlan>> cache;
    constexpr std::size_t kMaxPlans = 64;
    // The newlines keep neighbouring pieces from running together into another request's key.
    std::string key = file.string() + '\n' + assetRoot.string() + '\n' + label;
    std::shared_ptr<const ScenePlan> found;
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) {
            found = it->second;
        }
    }
    // Pointer comparison comes first, sparing the file checks when the scene itself changed.
    if (found && found->scene == data && found->filesUnchanged()) {
        return found;
    }
    // Made without the lock, so two threads may both build the same plan; the later store wins.
    auto made = make();
    std::lock_guard lock(mutex);
    // Everything is dropped at 64 entries, but plans already handed out live on through their
    // shared_ptr.
    if (cache.size() >= kMaxPlans) {
        cache.clear();
    }
    cache[key] = made;
    return made;
}

} // namespace errands
