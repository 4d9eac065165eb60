#pragma once
// The figures of the win panel: the level just won and the Golden earned in this race. Fill
// runs from the level flow's win hook, after the level progress has advanced.

#include <cstdint>

#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class WinSummary : public Behaviour {
    FR_COMPONENT(WinSummary)
public:
    Handle<Label> levelLabel;   // "Level N", N the stored "CurrentLevelSaved" once advanced
    Handle<Label> goldenLabel;  // "+" and the Golden gained since the scene started

    void start() override;
    // Writes both labels from the stored progress.
    void Fill();

    static void describe(TypeBuilder<WinSummary>& t);

private:
    std::int32_t goldenAtStart_ = 0;
};

}  // namespace fr
