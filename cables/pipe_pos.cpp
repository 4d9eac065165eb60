/*
 * Describes a slot's lock flag, which PipesManager sets and clears.
 */
#include "cables/pipe_pos.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void PipePos::describe(TypeBuilder<PipePos>& t) {
    t.field("IsLocked", &PipePos::IsLocked);
}

FR_DEFINE_COMPONENT(PipePos)

}  // namespace fr
