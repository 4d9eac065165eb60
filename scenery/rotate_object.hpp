#pragma once
// A spinner about the object's own axes: each frame it turns by speed × frame time degrees
// about each axis whose flag is set.

#include "platform/runtime/engine.hpp"

namespace fr {

class RotateObject : public Behaviour {
    FR_COMPONENT(RotateObject)
public:
    bool X = false, Y = false, Z = false;
    float speed = 0;                           // degrees per second
    float xvalue = 0, yvalue = 0, zvalue = 0;  // 1 for each flagged axis, set on start

    void start() override;
    void update() override;
    static void describe(TypeBuilder<RotateObject>& t);
};

}  // namespace fr
