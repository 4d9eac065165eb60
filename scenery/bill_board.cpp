/*
 * Picks up the main camera once, at start; if there is none, cam keeps its scene value, and while
 * cam is empty the object is not turned.
 */
#include "scenery/bill_board.hpp"

#include "platform/graphics/camera.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void BillBoard::start() {
    if (Camera* main = Camera::main(engine())) cam = &main->object();
}

void BillBoard::fixedUpdate() {
    if (const SceneObject* c = cam.get()) object().lookAt(c->position());
}

void BillBoard::describe(TypeBuilder<BillBoard>& t) {
    t.field("cam", &BillBoard::cam);
}

FR_DEFINE_COMPONENT(BillBoard)

}  // namespace fr
