/*
 * Reduces the on states of several plugs to one group state and fires an effect only when that
 * state changes. On start the group writes itself into its plugs, which is how they reach
 * VerifyPlugs after turning on or off.
 */
#include "cables/energy_t.hpp"

#include "cables/plug_script.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void energyT::start() {
    for (const Handle<PlugScript>& h : myPlugs)
        if (PlugScript* plug = h.get()) plug->MyT = this;
}

void energyT::VerifyPlugs() {
    for (const Handle<PlugScript>& h : myPlugs) {
        PlugScript* plug = h.get();
        if (plug && plug->isON) {
            // A second plug coming on finds state already true, so onOn stays silent.
            if (!state) {
                onOn.fire();
                state = true;
            }
            return;
        }
    }
    if (state) {
        state = false;
        onOff.fire();
    }
}

void energyT::describe(TypeBuilder<energyT>& t) {
    t.field("onOn", &energyT::onOn)
        .field("onOff", &energyT::onOff)
        .field("myPlugs", &energyT::myPlugs)
        .field("state", &energyT::state);
    t.check([](const energyT& g, std::vector<std::string>& faults) {
        for (std::size_t i = 0; i < g.myPlugs.size(); ++i)
            if (!g.myPlugs[i]) faults.push_back(format("myPlugs[{0}] is missing", static_cast<int>(i)));
    });
}

FR_DEFINE_COMPONENT(energyT)

}  // namespace fr
