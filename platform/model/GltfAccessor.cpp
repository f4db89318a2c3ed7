/*
 * Turns one accessor of a parsed glTF file into numbers that can be read by element and component.
 * The constructor follows the chain from accessor to buffer view to buffer, checks each link and
 * keeps a pointer to the first element with the stride between elements. A caller then states with
 * expect() which layouts it can take, and reads with real() or integer(). The object points into
 * the model's buffers and does not copy them, so the model must outlive it.
 */
#include "platform/model/GltfAccessor.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace errands {

std::string gltfCount(std::size_t n) {
    return withThousands(n);
}

namespace {
std::string num(std::size_t n) {
    return gltfCount(n);
}
} // namespace

// The order matters: each index is checked before it is used, and the sizes are known before the
// byte range is worked out. Messages start from the caller's `what`, and from here on also name
// the accessor.
GltfAccessor::GltfAccessor(const tinygltf::Model& g, int index, const std::string& what) : what_(what) {
    if (index < 0 || static_cast<std::size_t>(index) >= g.accessors.size()) {
        throw GltfFault(what + ": accessor " + std::to_string(index) + " does not exist (the file has " +
                        num(g.accessors.size()) + ")");
    }
    const tinygltf::Accessor& a = g.accessors[static_cast<std::size_t>(index)];
    what_ = what + " (accessor " + std::to_string(index) + ")";
    if (a.sparse.isSparse) {
        throw GltfFault(what_ + ": sparse accessors are not read");
    }
    type_ = a.componentType;
    comps_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (comps_ <= 0 || size <= 0) {
        throw GltfFault(what_ + ": unknown component type or element type");
    }
    size_ = static_cast<std::size_t>(size);
    normalized_ = a.normalized;
    count_ = a.count;
    if (a.bufferView < 0) {
        // data_ stays null and stride_ 0 in this case, so both readers test zeros_ before they
        // touch the pointer. The type and count are already set, so expect() and count() work as
        // usual.
        zeros_ = true; // all zeros, as glTF says for an accessor without a view
        return;
    }
    if (static_cast<std::size_t>(a.bufferView) >= g.bufferViews.size()) {
        throw GltfFault(what_ + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
    }
    const tinygltf::BufferView& v = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= g.buffers.size()) {
        throw GltfFault(what_ + ": buffer " + std::to_string(v.buffer) + " does not exist");
    }
    const tinygltf::Buffer& b = g.buffers[static_cast<std::size_t>(v.buffer)];
    // The offset is tested first so that the subtraction cannot wrap below zero; comparing the sum
    // of offset and length instead could overflow and pass.
    if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset) {
        throw GltfFault(what_ + ": its buffer view runs to byte " + num(v.byteOffset + v.byteLength) +
                        " of a buffer of " + num(b.data.size()));
    }
    const std::size_t element = size_ * static_cast<std::size_t>(comps_);
    // A stride of 0 means tightly packed: three floats then lie 12 bytes apart.
    stride_ = v.byteStride ? v.byteStride : element;
    if (stride_ < element) {
        throw GltfFault(what_ + ": a stride of " + num(stride_) + " bytes is shorter than its elements");
    }
    // The last element needs its own bytes but not a full stride. Ten elements of 12 bytes at
    // stride 16 need 16 * 9 + 12 = 156 bytes past the offset, not 160.
    const std::size_t need = count_ == 0 ? 0 : a.byteOffset + stride_ * (count_ - 1) + element;
    if (count_ > 0 && (a.byteOffset > v.byteLength || need > v.byteLength || (count_ - 1) > SIZE_MAX / stride_)) {
        throw GltfFault(what_ + ": " + num(count_) + " elements need " + num(need) +
                        " bytes but its buffer view holds " + num(v.byteLength));
    }
    data_ = b.data.data() + v.byteOffset + a.byteOffset;
}

void GltfAccessor::expect(std::initializer_list<int> comps, std::initializer_list<int> types,
                          bool normalizedOnly) const {
    if (std::find(comps.begin(), comps.end(), comps_) == comps.end() ||
        std::find(types.begin(), types.end(), type_) == types.end()) {
        throw GltfFault(what_ + ": unexpected element or component type");
    }
    // Floats pass without the flag, since they already carry the real value.
    if (normalizedOnly && type_ != TINYGLTF_COMPONENT_TYPE_FLOAT && !normalized_) {
        throw GltfFault(what_ + ": integer values here must be normalized");
    }
}

// i and c are not checked here: callers keep i below count() and c below components().
float GltfAccessor::real(std::size_t i, int c) const {
    if (zeros_) {
        return 0;
    }
    const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c) * size_;
    switch (type_) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied byte by byte because an address in the buffer need not be aligned for a float.
        std::memcpy(&f, p, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized_ ? *p / 255.0f : static_cast<float>(*p);
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        // Signed bytes reach one further below zero than above, so -128 / 127 is about -1.008 and
        // is held at -1. Shorts do the same with -32768.
        return normalized_ ? std::max(static_cast<signed char>(*p) / 127.0f, -1.0f)
                           : static_cast<float>(static_cast<signed char>(*p));
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        if (type_ == TINYGLTF_COMPONENT_TYPE_SHORT) {
            const auto s = static_cast<std::int16_t>(u);
            return normalized_ ? std::max(s / 32767.0f, -1.0f) : static_cast<float>(s);
        }
        return normalized_ ? u / 65535.0f : static_cast<float>(u);
    }
    default:
        // Unsigned ints end up here; for other types integer() throws.
        return static_cast<float>(integer(i, c));
    }
}

// Gives the stored number and ignores the normalized flag. Signed and float types are a fault, so
// a negative value cannot turn into a huge index.
std::uint32_t GltfAccessor::integer(std::size_t i, int c) const {
    if (zeros_) {
        return 0;
    }
    const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c) * size_;
    switch (type_) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t u;
        std::memcpy(&u, p, 2);
        return u;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
    }
    default:
        throw GltfFault(what_ + ": expected unsigned integers");
    }
}

} // namespace errands
