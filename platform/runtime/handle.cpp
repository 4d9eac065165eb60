#include "platform/runtime/handle.hpp"

namespace fr {

HandleTable& HandleTable::global() {
    static HandleTable table;
    return table;
}

RawHandle HandleTable::add(void* target, Kind kind) {
    std::uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.target = target;
    slot.kind = kind;
    slot.nextFree = 0;
    ++live_;
    return RawHandle{index, slot.generation};
}

void HandleTable::remove(RawHandle handle) {
    assert(handle.index != 0 && handle.index < slots_.size());
    Slot& slot = slots_[handle.index];
    assert(slot.generation == handle.generation && slot.kind != Kind::Free);
    slot.target = nullptr;
    slot.kind = Kind::Free;
    // Generation 0 is skipped so that a default handle {i, 0} never matches.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = freeHead_;
    freeHead_ = handle.index;
    --live_;
}

}  // namespace fr
