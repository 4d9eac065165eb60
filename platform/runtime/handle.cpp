/*
 * Hands out slots to targets and makes a slot's old handles stale when it is freed. Freed slots
 * wait in a list linked by nextFree until add takes them again, while static arrays shared by all
 * tables map numbers to live tables and carry generations over from one table to the next.
 */
#include "platform/runtime/handle.hpp"

#include <cstdio>
#include <cstdlib>

namespace fr {

HandleTable::HandleTable() {
    for (std::uint32_t n = 1; n < kMaxTables; ++n)
        if (!tables_[n]) {
            number_ = n;
            break;
        }
    if (number_ == 0) {
        std::fprintf(stderr, "fieldrace: more than %u engines at once\n", kMaxTables - 1);
        std::abort();
    }
    tables_[number_] = this;
    baseGeneration_ = firstGeneration_[number_] == 0 ? 1 : firstGeneration_[number_];
    lastGeneration_ = baseGeneration_;
    // Slot 0 is a placeholder, which lets freeHead_ and nextFree use 0 for the end of the list.
    slots_.resize(1);
    slots_[0].generation = baseGeneration_;
}

HandleTable::~HandleTable() {
    tables_[number_] = nullptr;
    // Generation 0 is skipped so that a default handle {i, 0} never matches.
    firstGeneration_[number_] = lastGeneration_ + 1 == 0 ? 1 : lastGeneration_ + 1;
}

RawHandle HandleTable::add(void* target, Kind kind) {
    std::uint32_t at;
    if (freeHead_ != 0) {
        at = freeHead_;
        freeHead_ = slots_[at].nextFree;
    } else {
        at = static_cast<std::uint32_t>(slots_.size());
        assert(at <= kSlotMask && "a handle table holds at most 2^24 - 1 slots");
        slots_.emplace_back();
        slots_.back().generation = baseGeneration_;
    }
    Slot& slot = slots_[at];
    slot.target = target;
    slot.kind = kind;
    slot.nextFree = 0;
    ++live_;
    // Table 2, slot 5 gives index 2 * 2^24 + 5 = 33554437.
    return RawHandle{(number_ << kSlotBits) | at, slot.generation};
}

void HandleTable::remove(RawHandle handle) {
    HandleTable* table = tables_[handle.index >> kSlotBits];
    assert(table && "a handle of a table that is gone");
    table->free(handle.index & kSlotMask, handle.generation);
}

void HandleTable::free(std::uint32_t at, std::uint32_t generation) {
    assert(at != 0 && at < slots_.size());
    Slot& slot = slots_[at];
    assert(slot.generation == generation && slot.kind != Kind::Free);
    (void)generation;
    slot.target = nullptr;
    slot.kind = Kind::Free;
    if (++slot.generation == 0) slot.generation = 1;
    // The destructor starts the number's next table above this maximum: from base 1, a slot freed
    // twice reaches 3, so the next base is 4.
    if (slot.generation > lastGeneration_) lastGeneration_ = slot.generation;
    slot.nextFree = freeHead_;
    freeHead_ = at;
    --live_;
}

}  // namespace fr
