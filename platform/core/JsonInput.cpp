#include "platform/core/JsonInput.h"

#include "platform/core/Log.h"

namespace errands {

namespace {

// The parser hands each new array or object its depth (0 for the document itself) before reading into it.
bool boundDepth(int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
        throw JsonTooDeep("nested deeper than " + withThousands(kMaxJsonDepth) + " levels");
    }
    return true;
}

} // namespace

nlohmann::json parseJsonInput(std::istream& in) {
    return nlohmann::json::parse(in, boundDepth, true, true);
}

nlohmann::json parseJsonInput(std::string_view text) {
    return nlohmann::json::parse(text, boundDepth, true, true);
}

} // namespace errands
