#pragma once
// The pool of crop plant copies. The pool makes hidden copies of the plant templates when the
// scene starts and hands them out by name; a copy is free while it is not active in the
// hierarchy (hidden itself or under a hidden parent). Whoever hides a copy gives it back;
// the pool never destroys one. docs/FIELDS.md describes the index behind GetPooledObject.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

// One row of the pool's set-up.
struct ObjectPoolItem {
    static constexpr std::string_view kTypeName = "ObjectPoolItem";
    ObjectRef objectToPool;
    std::int32_t amountToPool = 0;
    bool shouldExpand = false;  // one more copy on demand when none of this row's is free
    static void describe(TypeBuilder<ObjectPoolItem>& t);
};

class ObjectPooler : public Behaviour {
    FR_COMPONENT(ObjectPooler)
public:
    // The fill runs in the pool's start, which must come before the crop grid's start (the
    // grid lays its first block there): the pool starts before the components of order 0.
    static constexpr int kExecutionOrder = -200;
    static SceneInstance<ObjectPooler> SharedInstance;

    std::vector<ObjectPoolItem> itemsToPool;
    std::vector<ObjectRef> pooledObjects;  // every copy made, in creation order; only grows

    void awake() override;
    void start() override;
    // The earliest-created free copy named exactly `name`, else a new hidden top-level copy of
    // the first expandable row whose copies bear that name, else null. The copy stays hidden.
    SceneObject* GetPooledObject(std::string_view name);
    // The same first-fit answer found by walking pooledObjects (no expansion); the reference
    // that the index is checked against.
    SceneObject* scanPooledObject(std::string_view name) const;
    // The copies of `original` that every pool of the engine makes on start together (for
    // the consumers' set-up checks).
    static std::int64_t copiesInPools(const Engine& engine, const SceneObject& original);
    // The set-up fault of a consumer that needs `needed` copies of `original` at once ("a
    // block", "a section"), or nothing when the pools hold that many.
    static void checkCopies(const Engine& engine, const SceneObject& original, std::int64_t needed,
                            const std::string& what, std::vector<std::string>& faults);

    static void describe(TypeBuilder<ObjectPooler>& t);

private:
    friend class PooledCopy;

    // The free copies of one name, by slot (the copy's rank among that name's copies, which
    // is also its order in pooledObjects). A two-level bitset: finding the first free slot
    // reads one summary word per 4096 slots, then one word.
    struct FreeSlots {
        std::vector<std::int32_t> copies;    // slot -> index into pooledObjects, increasing
        std::vector<std::uint64_t> words;    // bit s % 64 of words[s / 64]: slot s is free
        std::vector<std::uint64_t> summary;  // bit w % 64 of summary[w / 64]: words[w] != 0
        std::int32_t add(std::int32_t index);
        void set(std::int32_t slot, bool free);
        std::int32_t first() const;  // -1 when no slot is free
    };

    void fill();
    SceneObject* addCopy(const SceneObject& original, SceneObject* parent);
    void copyChanged(std::int32_t group, std::int32_t slot, bool free);

    std::map<std::string, std::int32_t, std::less<>> groupOf_;  // copy name -> groups_ index
    std::vector<FreeSlots> groups_;
    std::int32_t generation_ = 0;  // moves on with each fill; trackers of older copies fall silent
};

// Added by the pool to each copy it makes: reports the copy's shows and hides (its own, a
// parent's, a re-parenting, a destruction) to the pool's index. A copy made of a pooled copy
// carries an unbound tracker that reports nothing. Only the pool adds it; it is not a type of
// the scene files.
class PooledCopy : public Component {
    FR_COMPONENT(PooledCopy)
public:
    PooledCopy() = default;
    PooledCopy(const PooledCopy& other) : Component(other) {}

    void onEnable() override { report(); }
    void onDisable() override { report(); }
    void onDestroy() override;

private:
    friend class ObjectPooler;
    void report();

    Handle<ObjectPooler> pool_;
    std::int32_t generation_ = 0;
    std::int32_t group_ = -1;
    std::int32_t slot_ = -1;
};

}  // namespace fr
