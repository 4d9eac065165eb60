/*
 * Expands FR_DEFINE_COMPONENT for Recorder in a single source file, inside fr::test.
 */
#include "physics_fixture.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr::test {
FR_DEFINE_COMPONENT(Recorder)
}  // namespace fr::test
