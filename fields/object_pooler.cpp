/*
 * Makes copies of the templates up front and hands out inactive ones by name, without searching
 * them all. Copies with the same name form a group, whose two-level bit set marks the free slots.
 * Each copy's PooledCopy reports into that set, so activating or hiding a copy is all a user does
 * to take it or give it back. When a group runs dry, a request either makes a new copy, if the
 * item may expand, or returns null.
 */
#include "fields/object_pooler.hpp"

#include <algorithm>
#include <bit>

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

SceneInstance<ObjectPooler> ObjectPooler::SharedInstance;

namespace {
constexpr std::string_view kCloneSuffix = "(Clone)";
}  // namespace

void ObjectPoolItem::describe(TypeBuilder<ObjectPoolItem>& t) {
    t.field("objectToPool", &ObjectPoolItem::objectToPool)
        .field("amountToPool", &ObjectPoolItem::amountToPool)
        .field("shouldExpand", &ObjectPoolItem::shouldExpand);
}

// Slots are numbered in order of creation. Slot 64 opens a second word and slot 4096 a second
// summary word. New bits are 0, so a slot counts as taken until set marks it free.
std::int32_t ObjectPooler::FreeSlots::add(std::int32_t index) {
    const auto slot = static_cast<std::int32_t>(copies.size());
    copies.push_back(index);
    if (slot % 64 == 0) words.push_back(0);
    if (slot % 4096 == 0) summary.push_back(0);
    return slot;
}

// Slot 130 is bit 2 of word 2, and word 2 is bit 2 of summary word 0.
void ObjectPooler::FreeSlots::set(std::int32_t slot, bool free) {
    const auto w = static_cast<std::size_t>(slot / 64);
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if (free)
        words[w] |= bit;
    else
        words[w] &= ~bit;
    const std::uint64_t summaryBit = std::uint64_t{1} << (w % 64);
    // Keeps the rule first relies on: a summary bit is set exactly when its word has a free slot.
    // Taking one slot leaves the bit set while others in the word are free.
    if (words[w] != 0)
        summary[w / 64] |= summaryBit;
    else
        summary[w / 64] &= ~summaryBit;
}

// Returns the lowest free slot, or -1 when there is none; one zero summary word rules out 4096
// slots. If only slot 130 is free, the summary gives word 2, and that word gives 2 × 64 + 2. The
// word cannot be zero here, because its summary bit is set.
std::int32_t ObjectPooler::FreeSlots::first() const {
    for (std::size_t s = 0; s < summary.size(); ++s) {
        if (summary[s] == 0) continue;
        const std::size_t w = s * 64 + static_cast<std::size_t>(std::countr_zero(summary[s]));
        return static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(words[w])));
    }
    return -1;
}

void ObjectPooler::awake() {
    SharedInstance.set(this);
}

void ObjectPooler::start() {
    fill();
}

void ObjectPooler::fill() {
    // Trackers of copies from an earlier fill keep the old number, so their reports are ignored
    // instead of changing slots in the new groups.
    ++generation_;
    pooledObjects.clear();
    groupOf_.clear();
    groups_.clear();
    for (const ObjectPoolItem& item : itemsToPool) {
        const SceneObject* original = item.objectToPool.get();
        if (!original) continue;
        // An amount of zero or less makes no copies.
        for (std::int32_t i = 0; i < item.amountToPool; ++i) addCopy(*original, &object());
    }
}

// The copy wakes inside instantiate; its tracker is bound before the copy is hidden, so the
// hide reaches the index like any later one.
SceneObject* ObjectPooler::addCopy(const SceneObject& original, SceneObject* parent) {
    SceneObject* copy = engine().instantiate(original, parent);
    const auto index = static_cast<std::int32_t>(pooledObjects.size());
    pooledObjects.emplace_back(copy);
    // Grouped by the copy's name, not by template: two templates with the same name share one
    // group.
    auto [entry, added] = groupOf_.try_emplace(copy->name(), static_cast<std::int32_t>(groups_.size()));
    if (added) groups_.emplace_back();
    FreeSlots& group = groups_[static_cast<std::size_t>(entry->second)];
    const std::int32_t slot = group.add(index);
    auto* tracker = copy->addComponent<PooledCopy>();
    tracker->pool_ = Handle<ObjectPooler>(this);
    tracker->generation_ = generation_;
    tracker->group_ = entry->second;
    tracker->slot_ = slot;
    // Records the present state first. A copy that comes out of instantiate already inactive may
    // bring no change when hidden, and would then never be marked free.
    tracker->report();
    copy->setActive(false);
    return copy;
}

void ObjectPooler::copyChanged(std::int32_t group, std::int32_t slot, bool free) {
    groups_[static_cast<std::size_t>(group)].set(slot, free);
}

SceneObject* ObjectPooler::GetPooledObject(std::string_view name) {
    if (auto entry = groupOf_.find(name); entry != groupOf_.end()) {
        FreeSlots& group = groups_[static_cast<std::size_t>(entry->second)];
        // Each pass that finds a destroyed copy clears its bit, so the loop ends.
        for (std::int32_t slot = group.first(); slot >= 0; slot = group.first()) {
            SceneObject* copy =
                pooledObjects[static_cast<std::size_t>(group.copies[static_cast<std::size_t>(slot)])].get();
            // The bit stays set until the copy is activated; two requests with no activation
            // between them return the same copy.
            if (copy) return copy;
            group.set(slot, false);  // destroyed by someone before it ever woke: gone for good
        }
    }
    // The first expandable item whose template name fits supplies a new copy, without a parent but
    // inactive like the others. It joins the group and is reused later.
    for (const ObjectPoolItem& item : itemsToPool) {
        if (!item.shouldExpand) continue;
        const SceneObject* original = item.objectToPool.get();
        if (!original) continue;
        const std::string& base = original->name();
        // The length test comes first, so both substr calls stay within the name. A template
        // "Corn" fits "Corn(Clone)": 4 + 7 = 11 characters.
        if (name.size() == base.size() + kCloneSuffix.size() && name.substr(0, base.size()) == base &&
            name.substr(base.size()) == kCloneSuffix)
            return addCopy(*original, nullptr);
    }
    return nullptr;
}

// Walks the whole list and reads each copy's state directly, without the bit sets. List order is
// creation order, as slot order is within a group.
SceneObject* ObjectPooler::scanPooledObject(std::string_view name) const {
    for (const ObjectRef& ref : pooledObjects) {
        SceneObject* copy = ref.get();
        if (!copy || copy->activeInHierarchy()) continue;
        if (copy->name() == name) return copy;
    }
    return nullptr;
}

void ObjectPooler::describe(TypeBuilder<ObjectPooler>& t) {
    t.field("itemsToPool", &ObjectPooler::itemsToPool).field("pooledObjects", &ObjectPooler::pooledObjects);
}

// Free means what the scan reads: not active in the hierarchy. A copy being destroyed (its
// components are disabled first, while it still counts as active) is never free again.
void PooledCopy::report() {
    ObjectPooler* pool = pool_.get();
    if (!pool || pool->generation_ != generation_) return;
    const SceneObject& copy = object();
    pool->copyChanged(group_, slot_, !copy.activeInHierarchy() && !copy.destroyPending() && !destroyPending());
}

void PooledCopy::onDestroy() {
    // After a refill the slot number may belong to another copy, so only a tracker of the current
    // fill may clear it.
    if (ObjectPooler* pool = pool_.get(); pool && pool->generation_ == generation_)
        pool->copyChanged(group_, slot_, false);
}

FR_DEFINE_COMPONENT(ObjectPooler)
FR_DEFINE_COMPONENT(PooledCopy)

std::int64_t ObjectPooler::copiesInPools(const Engine& engine, const SceneObject& original) {
    // Matches by template identity across all pools: 200 in one and 160 in another give 360.
    // Negative amounts count as 0, and copies that expansion could add are not counted.
    std::int64_t pooled = 0;
    for (const auto& object : engine.objects())
        if (const ObjectPooler* pool = object->getComponent<ObjectPooler>())
            for (const ObjectPoolItem& item : pool->itemsToPool)
                if (item.objectToPool.get() == &original) pooled += std::max(item.amountToPool, 0);
    return pooled;
}

void ObjectPooler::checkCopies(const Engine& engine, const SceneObject& original, std::int64_t needed,
                               const std::string& what, std::vector<std::string>& faults) {
    const std::int64_t pooled = copiesInPools(engine, original);
    if (pooled < needed)
        faults.push_back("the pool holds " + std::to_string(pooled) + " copies of " + original.name() + "; " + what +
                         " needs " + std::to_string(needed));
}

}  // namespace fr
