#pragma once
// A cable of the board: its level, its slot, and its part of the stored per-level counts.
// Sits on the cable's root object (a copy of the level's template).

#include <cstdint>

#include "core/touch_manager.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class PipePos;

class Cable : public Behaviour {
    FR_COMPONENT(Cable)
public:
    EffectHook MergeFeel;
    EffectHook MergeAuxFeel;
    std::int32_t Level = 0;
    Handle<PipePos> MyPos;
    bool loaded = false;  // rebuilt from the stored counts: already counted
    Handle<TouchManager> touch;

    void start() override;
    // The promoted cable of a merge: a cable of the next level takes the first free slot.
    void Merge();
    // The absorbed cable of a merge.
    void MergeAux();

    static void describe(TypeBuilder<Cable>& t);

private:
    // Takes the cable off the board's list, frees its slot and lowers its level's count.
    void leaveBoard();
};

}  // namespace fr
