/*
 * Builds the name and value pairs of the Cutscene enum from kCutsceneNames, so the list in the
 * header is the only one to maintain.
 */
#include "activities/Cutscene.h"

#include "platform/core/TypeRegistry.h"

#include <string>
#include <utility>
#include <vector>

namespace errands {

void registerCutsceneEnum(TypeRegistry& registry) {
    std::vector<std::pair<std::string, Cutscene>> values;
    for (std::size_t v = 0; v < kCutsceneNames.size(); ++v) {
        values.emplace_back(std::string(kCutsceneNames[v]), static_cast<Cutscene>(v));
    }
    registry.addEnum<Cutscene>("Cutscene", values);
}

} // namespace errands
