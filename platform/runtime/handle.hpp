#pragma once
// Generational handles to scene objects and components. A handle is two 32-bit numbers: the
// index (the number of the engine's handle table in its top 8 bits, the slot in that table
// below) and the generation of that slot; zero is null. Once its target is destroyed (or its
// scene unloaded) the slot's generation moves on and every handle to it reads as absent.
// Handles carry their table, so a handle of one engine never finds an object of another.
// Handles are what game code keeps across frames; raw pointers are for the duration of one
// call only.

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

// The slot table behind the handles of one engine. Single-threaded: the game runs on one
// thread. Tables are numbered 1 … 255 while they live; a number is given again once its
// table is gone, with generations that continue where the old table's stopped, so that a
// handle that outlived its engine never matches.
class HandleTable {
public:
    enum class Kind : std::uint8_t { Free, Object, Component };
    static constexpr unsigned kSlotBits = 24;
    static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static constexpr unsigned kMaxTables = 1u << (32 - kSlotBits);

    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    RawHandle add(void* target, Kind kind);
    // Frees the slot of a live handle of any table.
    static void remove(RawHandle handle);
    // The target of a handle of any table, or null when it is gone or of another kind.
    static void* lookup(RawHandle handle, Kind kind) {
        const HandleTable* table = tables_[handle.index >> kSlotBits];
        if (!table) return nullptr;
        const std::uint32_t at = handle.index & kSlotMask;
        if (at >= table->slots_.size()) return nullptr;
        const Slot& slot = table->slots_[at];
        if (slot.generation != handle.generation || slot.kind != kind) return nullptr;
        return slot.target;
    }
    std::size_t liveCount() const { return live_; }
    std::uint32_t number() const { return number_; }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
        Kind kind = Kind::Free;
    };
    void free(std::uint32_t at, std::uint32_t generation);

    // The live tables by number (0: none, the number of the null handle). A directory of
    // tables, not of objects: each engine owns its table.
    static inline HandleTable* tables_[kMaxTables] = {};
    // Per number, the first generation its next table gives.
    static inline std::uint32_t firstGeneration_[kMaxTables] = {};

    std::vector<Slot> slots_;  // slot 0 is never used
    std::uint32_t number_ = 0;
    std::uint32_t baseGeneration_ = 1;
    std::uint32_t lastGeneration_ = 1;  // the highest generation given
    std::uint32_t freeHead_ = 0;
    std::size_t live_ = 0;
};

namespace detail {
inline SceneObject* lookupObject(RawHandle h) {
    return static_cast<SceneObject*>(HandleTable::lookup(h, HandleTable::Kind::Object));
}
inline Component* lookupComponent(RawHandle h) {
    return static_cast<Component*>(HandleTable::lookup(h, HandleTable::Kind::Component));
}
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
