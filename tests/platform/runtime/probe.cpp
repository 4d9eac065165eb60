/*
 * Gives the two probe components their definitions and lists the Probe fields that reflection can
 * reach by name.
 */
#include "probe.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr::test {
void Probe::describe(TypeBuilder<Probe>& t) {
    t.field("target", &Probe::target)
        .field("buddy", &Probe::buddy)
        .field("others", &Probe::others)
        .field("value", &Probe::value);
}
FR_DEFINE_COMPONENT(Probe)
FR_DEFINE_COMPONENT(EarlyProbe)
}  // namespace fr::test
