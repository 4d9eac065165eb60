#pragma once
// One cable slot of the board.

#include "platform/runtime/engine.hpp"

namespace fr {

class PipePos : public Behaviour {
    FR_COMPONENT(PipePos)
public:
    bool IsLocked = false;  // the slot holds a cable

    static void describe(TypeBuilder<PipePos>& t);
};

}  // namespace fr
