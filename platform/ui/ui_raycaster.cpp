/*
 * Finds which screen element a pointer position hits. uiDrawOrder flattens the eligible canvas
 * trees into one back-to-front list, and raycastUi walks it from the end, so the first element
 * that takes the hit is the topmost. The list is rebuilt for every raycast, so no state here can
 * go stale.
 */
#include "platform/ui/ui_raycaster.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {

namespace {

void collect(SceneObject& object, std::vector<SceneObject*>& out) {
    if (!object.activeInHierarchy()) return;
    // A disabled nested canvas cuts off its whole subtree, while its siblings are still collected.
    if (const auto* canvas = object.getComponent<Canvas>(); canvas && !canvas->enabled()) return;
    out.push_back(&object);
    for (SceneObject* child : object.children()) collect(*child, out);
}

bool handlesPointer(const SceneObject& object) {
    // The callback mask belongs to the component's type, the enabled state to the instance; both
    // must agree.
    for (const auto& c : object.components())
        if ((c->type().callbacks & kCbPointer) && c->isActiveAndEnabled()) return true;
    return false;
}

bool takesHits(const SceneObject& object) {
    if (!object.getComponent<UIRect>()) return false;
    if (handlesPointer(object)) return true;
    if (const auto* image = object.getComponent<FillImage>(); image && image->enabled() && image->raycastTarget)
        return true;
    if (const auto* label = object.getComponent<Label>(); label && label->enabled() && label->raycastTarget)
        return true;
    return false;
}

}  // namespace

std::vector<SceneObject*> uiDrawOrder(const Engine& engine) {
    std::vector<Canvas*> roots;
    for (const auto& object : engine.objects()) {
        if (object->isTemplate() || !object->activeInHierarchy()) continue;
        auto* canvas = object->getComponent<Canvas>();
        if (!canvas || !canvas->enabled() || canvas->renderMode != CanvasMode::ScreenOverlay) continue;
        // A nested canvas is reached through its root's tree; listing it here as well would
        // collect its elements twice.
        if (Canvas::rootOf(*object) != canvas) continue;
        roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        // The serial breaks ties, so the order does not depend on how the engine lists its
        // objects.
        return a->object().serial() < b->object().serial();
    });
    std::vector<SceneObject*> out;
    for (Canvas* canvas : roots) collect(canvas->object(), out);
    return out;
}

SceneObject* raycastUi(const Engine& engine, Vec2 point, Vec2 screenSize) {
    const std::vector<SceneObject*> order = uiDrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* element = *it;
        if (!takesHits(*element) || !screenBoxOf(*element, screenSize).contains(point)) continue;
        // The hit climbs to the nearest handler: an image inside a button returns the button, even
        // when the point lies outside the button's own box.
        for (SceneObject* o = element; o; o = o->parent())
            if (handlesPointer(*o)) return o;
        return element;
    }
    return nullptr;
}

void addUiRaycaster(Engine& engine) {
    engine.addPointerRaycaster([&engine](Vec2 point) { return raycastUi(engine, point, engine.screenSize()); });
}

}  // namespace fr
