/*
 * Each lateUpdate() first drops samples that are too old, then adds the current position if the
 * object has moved far enough.
 */
#include "platform/graphics/trail_renderer.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void TrailRenderer::lateUpdate() {
    const double now = engine().time().time;
    while (!points_.empty() && now - points_.front().time > static_cast<double>(time)) points_.pop_front();
    // Comes after the expiry, so a trail that no longer emits still runs out.
    if (!emitting) return;
    const Vec3 at = object().position();
    // The distance is measured from the last sample, not the last frame, so slow movement adds up:
    // at 0.04 a frame and a minimum of 0.1, every third frame adds a point.
    if (points_.empty() || distance(points_.back().position, at) >= minVertexDistance)
        points_.push_back(Point{at, now});
}

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& t) {
    t.field("emitting", &TrailRenderer::emitting)
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("color", &TrailRenderer::color)
        .field("endColor", &TrailRenderer::endColor)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.op("setEmitting", &TrailRenderer::setEmitting).op("clear", &TrailRenderer::clear);
}

FR_DEFINE_COMPONENT(TrailRenderer)

}  // namespace fr
