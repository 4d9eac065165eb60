#pragma once
// Generational handles to scene objects and components. A handle is two 32-bit numbers,
// an index into the process-wide handle table and the generation of that slot; zero is
// null. Once its target is destroyed (or its scene unloaded) the slot's generation moves
// on and every handle to it reads as absent. Handles are what game code keeps across
// frames; raw pointers are for the duration of one call only.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace fr {

class Component;
class SceneObject;

struct RawHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(RawHandle, RawHandle) = default;
};

// The slot table behind every handle. Single-threaded: the game runs on one thread.
class HandleTable {
public:
    enum class Kind : std::uint8_t { Free, Object, Component };

    static HandleTable& global();

    RawHandle add(void* target, Kind kind);
    void remove(RawHandle handle);
    void* lookup(RawHandle handle, Kind kind) const {
        if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[handle.index];
        if (slot.generation != handle.generation || slot.kind != kind) return nullptr;
        return slot.target;
    }
    std::size_t liveCount() const { return live_; }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
        Kind kind = Kind::Free;
    };
    std::vector<Slot> slots_{1};  // slot 0 is never used: index 0 is null
    std::uint32_t freeHead_ = 0;
    std::size_t live_ = 0;
};

namespace detail {
SceneObject* lookupObject(RawHandle h);
Component* lookupComponent(RawHandle h);
RawHandle handleOf(const SceneObject* object);
RawHandle handleOf(const Component* component);
}  // namespace detail

// A handle to a SceneObject or to a component of type T. Testing it is a boolean test;
// get() is null once the target is gone.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) : raw_(target ? detail::handleOf(target) : RawHandle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Handle(const Handle<U>& other) : raw_(other.raw()) {}

    static Handle fromRaw(RawHandle raw) {
        Handle h;
        h.raw_ = raw;
        return h;
    }

    T* get() const {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return detail::lookupObject(raw_);
        } else {
            return static_cast<T*>(detail::lookupComponent(raw_));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an absent handle");
        return p;
    }
    T& operator*() const { return *operator->(); }

    RawHandle raw() const { return raw_; }
    RawHandle& raw() { return raw_; }
    void reset() { raw_ = {}; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.raw_ == b.raw_; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    RawHandle raw_;
};

using ObjectRef = Handle<SceneObject>;

}  // namespace fr
