#pragma once
// A one-time camera fit: every frame, while the marker (this object's own mesh) is not in
// view of a camera, `Cam` backs off one unit along its own viewing axis; once it is in view,
// the marker removes itself, which ends the fit. A marker without a mesh ends the fit at once.

#include "platform/runtime/engine.hpp"

namespace fr {

class CamScreenAdjustment : public Behaviour {
    FR_COMPONENT(CamScreenAdjustment)
public:
    ObjectRef Cam;  // the camera node to move

    void update() override;
    static void describe(TypeBuilder<CamScreenAdjustment>& t);
};

}  // namespace fr
