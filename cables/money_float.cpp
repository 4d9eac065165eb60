/*
 * Ages a label each frame, lifts and fades it by that age, and removes its object at the end.
 */
#include "cables/money_float.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/label.hpp"

namespace fr {

void MoneyFloat::update() {
    const float dt = engine().time().deltaTime;
    elapsed += dt;
    object().setPosition(object().position() + Vec3(0, riseSpeed * dt, 0));
    if (Label* label = object().getComponentInChildren<Label>()) {
        Color c = label->color;
        // With a duration of 1.5, alpha is still 1 at 0.75 seconds, 0.5 at 1.125 and 0 at 1.5,
        // just as the object goes.
        c.a = clampLowerFirst(2.0f * (1.0f - elapsed / duration), 0.0f, 1.0f);  // fades in its second half
        label->color = c;
    }
    if (elapsed >= duration) engine().destroy(&object());
}

void MoneyFloat::describe(TypeBuilder<MoneyFloat>& t) {
    t.field("duration", &MoneyFloat::duration).field("riseSpeed", &MoneyFloat::riseSpeed);
    t.check([](const MoneyFloat& m, std::vector<std::string>& faults) {
        if (!(m.duration > 0)) faults.push_back("duration must be above 0");
    });
}

FR_DEFINE_COMPONENT(MoneyFloat)

}  // namespace fr
