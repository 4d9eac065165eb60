#pragma once
// One colour for a group of renderers (a figure's shirt: its chest and both sleeves): when it
// wakes, and on every setColor(), it writes `color` into the material property `property`
// of every renderer in `renderers`. A copy of a template can so be dressed by one override
// of `color`.

#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class MeshRenderer;

class Tint : public Component {
    FR_COMPONENT(Tint)
public:
    Color color{1, 1, 1, 1};
    std::string property = "_BaseColor";
    std::int32_t material = 0;
    std::vector<Handle<MeshRenderer>> renderers;

    void setColor(Color value);
    void awake() override { setColor(color); }
    static void describe(TypeBuilder<Tint>& t);
};

}  // namespace fr
