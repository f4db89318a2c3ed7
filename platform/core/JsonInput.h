#pragma once

#include <nlohmann/json.hpp>

#include <istream>
#include <stdexcept>
#include <string_view>

namespace errands {

// How deep the arrays and objects of any JSON file the game reads may nest: far above what its own files use (a
// scene with 256 levels of objects is about 520 deep), far below what would overflow a stack in code that walks
// the document.
inline constexpr int kMaxJsonDepth = 1024;

// A document nested deeper than kMaxJsonDepth.
class JsonTooDeep : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every JSON file of the game is read through these (comments allowed). Reading stops at the first level deeper
// than kMaxJsonDepth with JsonTooDeep, before the document is built; other faults are nlohmann's parse_error.
nlohmann::json parseJsonInput(std::istream& in);
nlohmann::json parseJsonInput(std::string_view text);

} // namespace errands
