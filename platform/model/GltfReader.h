#pragma once

#include "platform/model/Model.h"

#include <filesystem>
#include <memory>
#include <string>

namespace errands {

// Turns the bytes of a .glb or .gltf into a Model (tinygltf parses; this checks every index and size against what
// it points into and against Model::Limits). Any fault refuses the whole file with one message:
// "<label>: <what is wrong, and where>".
class GltfReader {
public:
    static std::shared_ptr<Model> read(const std::string& bytes, const std::string& label,
                                       const std::filesystem::path& baseDir, std::string& error);
};

} // namespace errands
