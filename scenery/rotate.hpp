#pragma once
// A spinner about the world axes: each frame it turns by `rotation` × frame time degrees.

#include "platform/runtime/engine.hpp"

namespace fr {

class rotate : public Behaviour {
    FR_COMPONENT(rotate)
public:
    Vec3 rotation{0};  // degrees per second about world x, y and z

    void update() override;
    static void describe(TypeBuilder<rotate>& t);
};

}  // namespace fr
