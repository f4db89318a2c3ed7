#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace errands {

// Base of everything a reference can point at (scene objects and components).
// Each object owns a life token; references hold a weak view of it, so a
// reference to an object that was freed reads as empty instead of dangling.
class Object {
public:
    Object() : life_(std::allocate_shared<char>(TokenAllocator<char>{}, 0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> lifeToken() const { return life_; }

    // Life tokens still in memory: one for each live object, and one for each freed object that something still
    // remembers (a reference, a listener). A count that grows from one scene load to the next is a leak.
    static std::size_t liveTokens() { return tokens_.load(std::memory_order_relaxed); }

private:
    template <class T> struct TokenAllocator {
        using value_type = T;
        TokenAllocator() = default;
        template <class U> TokenAllocator(const TokenAllocator<U>&) {}
        T* allocate(std::size_t n) {
            tokens_.fetch_add(1, std::memory_order_relaxed);
            return std::allocator<T>().allocate(n);
        }
        void deallocate(T* p, std::size_t n) {
            tokens_.fetch_sub(1, std::memory_order_relaxed);
            std::allocator<T>().deallocate(p, n);
        }
        template <class U> bool operator==(const TokenAllocator<U>&) const { return true; }
    };
    static inline std::atomic<std::size_t> tokens_{0};

    std::shared_ptr<char> life_;
};

// Thrown when code uses an empty or dead reference; the engine catches it
// around every callback and logs it, the way a missing scene reference shows.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

std::string readableTypeName(const char* mangled);

// Weak, checked reference to a scene object or a component.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) {
            token_ = static_cast<const Object*>(p)->lifeToken();
        }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or nullptr when unset or freed.
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    explicit operator bool() const { return get() != nullptr; }

    T& require() const {
        T* p = get();
        if (!p) {
            throw MissingReference("missing reference to " + readableTypeName(typeid(T).name()));
        }
        return *p;
    }

    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Two references are equal when they lead to the same live object (both empty counts as equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // The raw pointer even if dead; for identity lookups only (never dereferenced).
    const T* identity() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

template <class U, class T> Ref<U> refCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

} // namespace errands
