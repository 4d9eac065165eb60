#pragma once
// Keeps its object's forward axis pointing at the main camera (world up as up), every fixed step.

#include "platform/runtime/engine.hpp"

namespace fr {

class BillBoard : public Behaviour {
    FR_COMPONENT(BillBoard)
public:
    ObjectRef cam;  // the main camera's node, taken on start

    void start() override;
    void fixedUpdate() override;
    static void describe(TypeBuilder<BillBoard>& t);
};

}  // namespace fr
