#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace errands {

// A fault in a glTF file: the message says what and where, without the file's name.
struct GltfFault : std::runtime_error {
    explicit GltfFault(const std::string& what) : std::runtime_error(what) {}
};

// The values of one accessor of a parsed glTF file, checked against its buffer view and buffer when it is made:
// reading element i of it never leaves the buffer. Throws GltfFault naming `what` and the accessor.
class GltfAccessor {
public:
    GltfAccessor(const tinygltf::Model& g, int index, const std::string& what);

    std::size_t count() const { return count_; }
    int components() const { return comps_; }
    int componentType() const { return type_; }
    const std::string& what() const { return what_; }

    // Fails unless the elements have one of the component counts and types; integers for colours, UVs and weights
    // must be normalized.
    void expect(std::initializer_list<int> comps, std::initializer_list<int> types, bool normalizedOnly) const;
    // Component c of element i as a number (normalized integers to 0..1 or -1..1; not-a-number floats to 0).
    float real(std::size_t i, int c) const;
    // Component c of element i of an unsigned integer accessor.
    std::uint32_t integer(std::size_t i, int c) const;

private:
    std::string what_;
    const unsigned char* data_ = nullptr;
    std::size_t stride_ = 0;
    std::size_t size_ = 0;
    std::size_t count_ = 0;
    int comps_ = 0;
    int type_ = 0;
    bool normalized_ = false;
    bool zeros_ = false;
};

// 12345 -> "12,345", for messages.
std::string gltfCount(std::size_t n);

} // namespace errands
